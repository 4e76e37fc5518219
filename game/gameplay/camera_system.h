#pragma once
// The follow camera. Each frame, after the physics, the rig eases towards a goal and is then held
// where the whole current figure is in view: every body part, padded, inside the frame less a
// margin. The easing never breaks that rule; the rule wins over everything else.
//
// The goal is the followed point plus `followDistance`, moved (and pulled back, up to
// `maxDistance`) so that the next piece ahead within `leadDistance` (and the next, while they
// fit) is in view too, as far as the figure allows. A piece is an apparatus or a moving hazard: a
// turning or sliding thing that kills, shown with the whole of its sweep so that the player sees
// where it can be. A hazard that chases (a pursuer, or one whose way is too long to frame) is
// shown by its nearest part once it comes within `chaseDistance`, after the next piece, while it
// fits. On a narrow screen the rig stands further back, so that at
// least `minViewWidth` metres of the level show across. `minTargetHeight` is a floor under the followed point once the
// figure is dead, so after a fall through the lava the camera stays above the level.
//
// It moves the rig only, never turns it; the lens (rotation, field of view) is the main view's.

#include <limits>
#include <span>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/framework/singleton_mono.h"

namespace engine::vcam {
class VirtualCamera;
}
namespace engine::physics {
class Collider;
}

namespace Core {

class Player;
class RotatorObject;
class TransformTweenerLoop;

// The framing geometry, free of the scene: positions in world space, a pinhole camera that does
// not turn.
namespace framing {

struct Ball {
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
};

struct Lens {
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float tanX = 0.0f;     // tangents of the half angles, narrowed by the margin: across,
    float tanDown = 0.0f;  // below the middle
    float tanUp = 0.0f;    // and above it
};

// `margin`: the fraction of the half frame kept clear at each edge; `topReserve`: the fraction of
// the half frame kept clear at the top besides (where the screen's own bar sits); `shakeDegrees`:
// how far a shake may turn the view across (x) and up (y), kept clear as well.
Lens MakeLens(engine::Quat rotation, float fieldOfViewDegrees, float aspect, float margin, float topReserve = 0.0f,
              engine::Vec2 shakeDegrees = engine::Vec2(0.0f));

// Where the camera may stand so that every ball is in view, in the lens's own axes (x right, y up,
// z forward). At depth z the camera's x may lie in [xLo + tanX z, xHi - tanX z], and its y in
// [yLo + tanUp z, yHi - tanDown z]: the window narrows as the camera comes forward and closes at
// MaxZ().
struct Window {
    float xLo = -std::numeric_limits<float>::infinity();
    float xHi = std::numeric_limits<float>::infinity();
    float yLo = -std::numeric_limits<float>::infinity();
    float yHi = std::numeric_limits<float>::infinity();
    float tanX = 0.0f;
    float tanDown = 0.0f;
    float tanUp = 0.0f;

    float MaxZ() const;
    bool Empty() const { return !(xLo <= xHi) || !(yLo <= yHi); }
    // Narrowed so that `ball` is in view as well.
    void Add(const Ball& ball, const Lens& lens);
    // The nearest camera position (lens axes) to `at` with every ball in view: pulled back to MaxZ()
    // when too near, then moved across as little as it takes.
    engine::Vec3 Hold(engine::Vec3 at) const;
    // As Hold, but where the window is empty at that depth, the middle of what is left.
    engine::Vec3 Nearest(engine::Vec3 at) const;
};

Window WindowOf(std::span<const Ball> balls, const Lens& lens);

// A piece of the level shown whole: every ball of it in view, and so the hull of them, since the
// view is convex. An apparatus is one ball; a sliding hazard's sweep is a ball at each end of its way.
using Piece = std::span<const Ball>;

struct Scene {
    std::span<const Ball> figure;  // empty: no figure to keep in view
    std::span<const Piece> ahead;  // nearest first: the first as far as the view allows, the rest while they fit
    std::span<const Ball> chaser;  // shown after the first piece ahead, while it fits
    engine::Vec3 followed{0.0f};
};

struct Rig {
    engine::Vec3 followDistance{0.0f};
    float minViewWidth = 0.0f;  // metres across at the followed point's depth
    float maxDistance = 0.0f;   // how far back the rig may stand to show the apparatus ahead
};

// Where the rig would like to be now (world space).
engine::Vec3 Goal(const Scene& scene, const Rig& rig, const Lens& lens);
// `at` moved as little as it takes to keep the figure in view (world space).
engine::Vec3 Hold(engine::Vec3 at, std::span<const Ball> figure, const Lens& lens);
// As Hold, and each of `pieces` in turn too, while the camera need not stand more than `maxDistance`
// back from `followed` for it; a piece that does not fit is left out.
engine::Vec3 HoldWith(engine::Vec3 at, std::span<const Ball> figure, std::span<const Piece> pieces,
                      engine::Vec3 followed, float maxDistance, const Lens& lens);

// Whether the ball is wholly inside the lens's narrowed frame from a camera at `camera`.
bool InView(const Ball& ball, engine::Vec3 camera, const Lens& lens);

}  // namespace framing

class CameraSystem : public SingletonMono<CameraSystem> {
public:
    engine::Ref<engine::Object> target;                  // the current figure's follow point
    engine::Ref<engine::Object> _transform;              // the rig; set in the level content
    engine::Ref<engine::vcam::VirtualCamera> _mainView;  // whose lens frames the play
    float followSpeed = 1.0f;                            // per second
    engine::Vec3 followDistance{0.0f};                   // world-axis offset from the target, metres
    float edgeMargin = 0.1f;                             // of the half frame, kept clear at each edge
    float topReserve = 0.0f;                             // of the half frame, kept clear at the top besides
    float bodyRadius = 0.3f;                             // metres around each body part's centre
    float minViewWidth = 0.0f;                           // metres
    float leadDistance = 0.0f;                           // metres from the hips; 0: no apparatus lead
    float holdAheadDistance = 0.0f;                      // metres: the next apparatus this near is kept in view
    float apparatusRadius = 0.5f;                        // metres shown around an apparatus
    float maxDistance = 0.0f;                            // metres back from the followed point
    float chaseDistance = 12.0f;                         // metres from the hips: a chaser this near is kept in view
    float minTargetHeight = -std::numeric_limits<float>::infinity();

    void AppointTarget(engine::Object* newTarget) { target = newTarget; }

    // The apparatus ahead of this figure within `leadDistance`, nearest along x first: rings' and
    // helixes' catch points and pillows, past the hips along +x, not the one it hangs on.
    std::vector<engine::Object*> ApparatusAhead(const Player& figure) const;

    // The moving hazards of the scene: what turns (RotatorObject), slides (TransformTweener) or
    // chases (Pursuer) with a part that kills (KillPlayerOnCollides, KillPlayerOnTrigger) on it or
    // under it. Found when the camera starts.
    size_t HazardCount() const { return _hazards.size(); }

protected:
    void UseThisInsteadOfAwake() override {}
    void Start() override;
    void Update() override;

private:
    struct Hazard {
        engine::Ref<engine::Object> moved;       // what turns or slides, with the killing parts under it
        engine::Ref<RotatorObject> rotator;      // set: it turns, and sweeps a ball about its pivot
        engine::Ref<TransformTweenerLoop> loop;  // set: it slides round the loop's points
        bool chases = false;                     // a pursuer, or a way longer than leadDistance
        std::vector<engine::Ref<engine::physics::Collider>> killing;
    };
    // Where a piece ahead lies among `_pieceBalls`, and how it sorts.
    struct Ahead {
        float x = 0.0f;  // its nearest edge along x
        size_t first = 0;
        size_t count = 0;
    };

    Player* FigureOf(engine::Object& followed);
    void FindHazards();
    // Appends the hazard's sweep (world space) to `_pieceBalls`; false when it has nothing left.
    bool AddSweep(const Hazard& hazard);
    // The point of the hazard's killing parts nearest to `from`; false when it has none left.
    bool NearestPart(const Hazard& hazard, engine::Vec3 from, engine::Vec3& nearest) const;
    void GatherPieces(const Player& figure);

    engine::Ref<Player> _figure;
    std::vector<engine::Ref<engine::Object>> _bodies;  // the figure's body parts
    std::vector<framing::Ball> _balls;
    // This frame's pieces ahead, nearest first, their balls in `_pieceBalls`; the chaser's near
    // part; and the pieces held in view whatever the easing.
    std::vector<framing::Ball> _pieceBalls;
    std::vector<Ahead> _aheadAt;
    std::vector<framing::Piece> _ahead;
    std::vector<framing::Ball> _chaser;
    std::vector<framing::Piece> _held;
    std::vector<Hazard> _hazards;
    // The rig's place relative to the followed point, eased: the figure's own flight moves the
    // view at once, only the framing around it eases.
    engine::Vec3 _offset{0.0f};
    engine::Ref<engine::Object> _offsetOf;
    std::vector<engine::Ref<engine::Object>> _apparatus;
};

}  // namespace Core
