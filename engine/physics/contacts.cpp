// Touching pairs from Bullet's manifolds, compared step to step into enter, stay and exit calls.

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/world_state.h"

namespace engine::physics::detail {

namespace {

// The collider still takes part under the id the pair was made with.
Collider* Live(const Ref<Collider>& ref, uint32_t id) {
    Collider* c = ref.Get();
    return c && WorldState::StateOf(*c) && WorldState::StateOf(*c)->id == id ? c : nullptr;
}

const char* HookName(bool trigger, int phase) {
    static constexpr const char* kNames[2][3] = {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
                                                 {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}};
    return kNames[trigger ? 1 : 0][phase];
}

void Call(CollisionListener& listener, bool trigger, int phase, const Collision& collision) {
    if (trigger) {
        Collider& other = *collision.collider;
        if (phase == 0)
            listener.OnTriggerEnter(other);
        else if (phase == 1)
            listener.OnTriggerStay(other);
        else
            listener.OnTriggerExit(other);
    } else {
        if (phase == 0)
            listener.OnCollisionEnter(collision);
        else if (phase == 1)
            listener.OnCollisionStay(collision);
        else
            listener.OnCollisionExit(collision);
    }
}

// The listeners on `object` into `out`, from `cache` when the object's components and children have
// not changed since it was filled (no cache: found afresh).
void CollectListeners(const Object& object, ListenerCache* cache, std::vector<ListenerCache::Entry>& out) {
    out.clear();
    if (cache && cache->stamp == object.StructureStamp()) {
        out.assign(cache->entries.begin(), cache->entries.end());
        return;
    }
    const size_t count = object.ComponentCount();
    for (size_t i = 0; i < count; ++i) {
        Component& component = object.ComponentAt(i);
        if (auto* listener = dynamic_cast<CollisionListener*>(&component)) out.push_back({&component, listener});
    }
    if (!cache) return;
    cache->entries.assign(out.begin(), out.end());
    cache->stamp = object.StructureStamp();
}

// To the enabled listeners on the collider's object, then on its body's object. `scratch` holds the
// list being called, as a listener may take the collider, and so its cache, out of the world. The
// collision is made only once there is someone to tell, with the points turned to this side's view
// (`flip`) in `flipped`.
void DeliverSide(Collider& self, Collider& other, bool trigger, int phase, std::span<const ContactPoint> points,
                 bool flip, std::vector<ListenerCache::Entry>& scratch, std::vector<ContactPoint>& flipped) {
    Rigidbody* selfBody = self.AttachedRigidbody();
    Object* objects[2] = {&self.Owner(),
                          selfBody && &selfBody->Owner() != &self.Owner() ? &selfBody->Owner() : nullptr};
    std::optional<Collision> collision;
    for (int side = 0; side < 2; ++side) {
        Object* object = objects[side];
        if (!object) continue;
        // The cache only while the collider, and for the body's object its body, are still in place.
        ListenerCache* cache = nullptr;
        if (ColliderState* state = WorldState::StateOf(self)) {
            if (side == 0)
                cache = &state->listeners;
            else if (state->body && &state->body->component->Owner() == object)
                cache = &state->body->listeners;
        }
        // Listeners may add components; those wait for the next step.
        CollectListeners(*object, cache, scratch);
        for (const ListenerCache::Entry& entry : scratch) {
            Component& component = *entry.component;
            if (!component.IsActiveAndEnabled()) continue;
            if (!collision) {
                if (flip) {
                    flipped.assign(points.begin(), points.end());
                    for (ContactPoint& p : flipped) p.normal = -p.normal;
                    points = flipped;
                }
                Rigidbody* otherBody = other.AttachedRigidbody();
                collision.emplace();
                collision->collider = &other;
                collision->rigidbody = otherBody;
                collision->thisCollider = &self;
                collision->contacts = points;
                if (!points.empty()) collision->normal = points.front().normal;
                collision->relativeVelocity =
                    (otherBody ? otherBody->Velocity() : Vec3(0.0f)) - (selfBody ? selfBody->Velocity() : Vec3(0.0f));
            }
            try {
                Call(*entry.listener, trigger, phase, *collision);
            } catch (const std::exception& e) {
                log::Error("{}.{}: {}", component.TypeName(), HookName(trigger, phase), e.what());
            } catch (...) {
                log::Error("{}.{}: unknown exception", component.TypeName(), HookName(trigger, phase));
            }
        }
    }
}

}  // namespace

void WorldState::CollectContacts() {
    _raw.clear();
    uint32_t order = 0;
    const int manifolds = _dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Manifolds are made before shapes touch; only overlapping points count.
            if (point.getDistance() > 0.0f) continue;
            ColliderState* c0 = ColliderOf(o0, point.m_index0);
            ColliderState* c1 = ColliderOf(o1, point.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet's normal points from body 1 to body 0.
            const bool swap = c1->id < c0->id;
            ColliderState* low = swap ? c1 : c0;
            ColliderState* high = swap ? c0 : c1;
            const Vec3 normal = ToGlm(point.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            RawPoint raw;
            raw.pair = {low->id, high->id};
            raw.order = order++;
            raw.low = low->component;
            raw.high = high->component;
            raw.trigger = low->desc.isTrigger || high->desc.isTrigger;
            raw.point.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            raw.point.normal = normal;
            raw.point.separation = point.getDistance();
            _raw.push_back(raw);
        }
    }
    std::sort(_raw.begin(), _raw.end(), [](const RawPoint& x, const RawPoint& y) {
        return x.pair == y.pair ? x.order < y.order : x.pair < y.pair;
    });

    _points.clear();
    _events.clear();
    _nextTouching.clear();
    size_t old = 0;
    auto exitOld = [&](const Touch& touch) {
        if (Live(touch.low, touch.pair.low) && Live(touch.high, touch.pair.high))
            _events.push_back({touch, Phase::Exit, 0, 0});
    };
    for (size_t i = 0; i < _raw.size();) {
        const RawPoint& first = _raw[i];
        Touch touch{first.pair, Ref<Collider>(first.low), Ref<Collider>(first.high), first.trigger};
        const auto firstPoint = static_cast<uint32_t>(_points.size());
        for (; i < _raw.size() && _raw[i].pair == first.pair; ++i) _points.push_back(_raw[i].point);
        const auto count = static_cast<uint32_t>(_points.size()) - firstPoint;
        while (old < _touching.size() && _touching[old].pair < touch.pair) exitOld(_touching[old++]);
        Phase phase = Phase::Enter;
        if (old < _touching.size() && _touching[old].pair == touch.pair) {
            phase = Phase::Stay;
            ++old;
        }
        _events.push_back({touch, phase, firstPoint, count});
        _nextTouching.push_back(touch);
    }
    while (old < _touching.size()) exitOld(_touching[old++]);
    std::swap(_touching, _nextTouching);
}

void WorldState::DeliverEvents() {
    for (size_t e = 0; e < _events.size(); ++e) {
        const Event& event = _events[e];
        const int phase = static_cast<int>(event.phase);
        const std::span<const ContactPoint> points(_points.data() + event.firstPoint, event.pointCount);
        Collider* low = Live(event.touch.low, event.touch.pair.low);
        Collider* high = Live(event.touch.high, event.touch.pair.high);
        if (!low || !high) continue;  // a listener took one of them out of the world
        DeliverSide(*low, *high, event.touch.trigger, phase, points, false, _listenerScratch, _flipped);
        low = Live(event.touch.low, event.touch.pair.low);
        high = Live(event.touch.high, event.touch.pair.high);
        if (!low || !high) continue;
        DeliverSide(*high, *low, event.touch.trigger, phase, points, true, _listenerScratch, _flipped);
    }
}

}  // namespace engine::physics::detail
