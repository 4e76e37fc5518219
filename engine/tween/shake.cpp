/*
 * Moves one transform channel of an object along a random zigzag of offsets. Each public call
 * wraps a ShakeDriver in a record for TweenRunner, which calls Start once and then Apply with an
 * eased fraction. Start has to come first, as it saves the rest pose and builds the points that
 * Apply interpolates. Offsets are added to that saved pose, not to the current one, so errors do
 * not pile up between frames.
 */
#include "engine/tween/shake.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/tween/internal/tween_runner.h"

namespace engine::tween {

namespace {

enum class Channel { Position, Rotation, Scale };

// Axes the shake may use: those with a strength. A 2-D shake stays in its plane.
Vec3 Restrict(Vec3 direction, Vec3 mask) {
    const Vec3 d = direction * mask;
    const float length = glm::length(d);
    if (length > 1e-4f) return d / length;
    // A direction almost wholly off the allowed axes leaves nothing to normalize, so the first
    // allowed axis is taken with the direction's sign. With no allowed axis the result is zero and
    // the object stays put.
    for (int axis = 0; axis < 3; ++axis)
        if (mask[axis] != 0.0f) {
            Vec3 unit(0.0f);
            unit[axis] = direction[axis] < 0.0f ? -1.0f : 1.0f;
            return unit;
        }
    return Vec3(0.0f);
}

// A uniform height and a uniform angle spread the directions evenly over the unit sphere, without
// crowding at the poles.
Vec3 RandomDirection() {
    const float z = random::Range(-1.0f, 1.0f);
    const float phi = random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

class ShakeDriver final : public detail::Driver {
public:
    ShakeDriver(Ref<Object> object, Channel channel, const ShakeSettings& settings)
        : _object(object), _channel(channel), _settings(settings) {}

    void Start(const TweenSettings&) override {
        Object& object = *_object;
        _startPosition = object.LocalPosition();
        _startRotation = object.LocalRotation();
        _startScale = object.LocalScale();
        BuildPath();
    }

    void Apply(float fraction) override {
        Object* object = _object.Get();
        if (!object) return;
        // An eased fraction outside 0..1 would index outside the path, so it is held to the ends.
        const float f = std::clamp(fraction, 0.0f, 1.0f);
        const size_t segments = _points.size() - 1;
        const float along = f * static_cast<float>(segments);
        // At f = 1 with 10 segments, along is 10 and i is held at 9, so the blend is 1 and lands
        // on the last point, a zero offset.
        const size_t i = std::min(static_cast<size_t>(along), segments - 1);
        const Vec3 offset = glm::mix(_points[i], _points[i + 1], along - static_cast<float>(i));
        switch (_channel) {
            case Channel::Position: object->SetLocalPosition(_startPosition + offset); break;
            // Multiplied on the right, so the offset turns about the object's own axes at the
            // start.
            case Channel::Rotation: object->SetLocalRotation(_startRotation * Euler(offset)); break;
            case Channel::Scale: object->SetLocalScale(_startScale + offset); break;
        }
    }

private:
    // Offsets from the start, one per direction change, starting and ending at zero. Each swing
    // heads back the way the last one came, turned by up to `randomness` degrees.
    void BuildPath() {
        const ShakeSettings& s = _settings;
        // A vibrato of 10 over 1 s gives 10 segments; over 0.1 s it gives 1, raised to 2 so that
        // one point lies between the zero ends.
        const int32_t segments =
            std::max(2, static_cast<int32_t>(std::lround(std::max(0, s.vibrato) * std::max(0.0f, s.duration))));
        const Vec3 mask(s.strength.x != 0.0f, s.strength.y != 0.0f, s.strength.z != 0.0f);
        const float spread = glm::radians(std::clamp(s.randomness, 0.0f, 180.0f));
        _points.assign(static_cast<size_t>(segments) + 1, Vec3(0.0f));
        Vec3 direction = Restrict(RandomDirection(), mask);
        for (int32_t i = 1; i < segments; ++i) {
            if (i > 1) {
                Vec3 axis = glm::cross(direction, RandomDirection());
                // The cross product vanishes when the vectors are parallel or no axis has
                // strength; the fallbacks keep normalize from dividing by zero.
                if (glm::length(axis) < 1e-4f) axis = glm::cross(direction, Vec3(0.0f, 0.0f, 1.0f));
                if (glm::length(axis) < 1e-4f) axis = Vec3(1.0f, 0.0f, 0.0f);
                const float angle = random::Range(-spread, spread);
                direction = Restrict(glm::angleAxis(angle, glm::normalize(axis)) * -direction, mask);
            }
            // With 10 segments the first peak has 0.9 of the strength and the last 0.1.
            const float fade = s.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
            _points[static_cast<size_t>(i)] = direction * s.strength * fade;
        }
    }

    Ref<Object> _object;
    Channel _channel;
    ShakeSettings _settings;
    Vec3 _startPosition{0.0f};
    Quat _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _startScale{1.0f};
    std::vector<Vec3> _points;
};

Tween LaunchShake(Object& object, Channel channel, const ShakeSettings& settings) {
    auto record = std::make_unique<detail::Record>();
    record->duration = settings.duration;
    record->settings.ease = Ease::Linear;
    record->hasTarget = true;
    record->target = &object;
    record->driver = std::make_unique<ShakeDriver>(Ref<Object>(object), channel, settings);
    return TweenRunner::Get().Add(std::move(record));
}

}  // namespace

Tween ShakePosition(Object& object, const ShakeSettings& settings) {
    return LaunchShake(object, Channel::Position, settings);
}

Tween ShakeRotation(Object& object, const ShakeSettings& settings) {
    return LaunchShake(object, Channel::Rotation, settings);
}

Tween ShakeScale(Object& object, const ShakeSettings& settings) {
    return LaunchShake(object, Channel::Scale, settings);
}

}  // namespace engine::tween
