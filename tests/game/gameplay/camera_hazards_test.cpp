// The follow camera finds the moving hazards of a scene by their components and frames them: what
// turns or slides with a killing part is shown with its whole sweep, a chaser once it is near; a
// turning or sliding thing that cannot kill is not framed.

#include <array>

#include "engine/render/camera.h"
#include "engine/vcam/virtual_camera.h"
#include "game/behaviours/followers.h"
#include "game/behaviours/object_effects.h"
#include "game/behaviours/transform_tweener.h"
#include "game/gameplay/hazards.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

using Core::framing::Ball;

struct CameraHazardsTest : GameplayTest {
    CameraHazardsTest() {
        Object& rig = engine.CreateObject("Rig");
        view = &rig.CreateChild("View");
        camera = &engine.CreateObject("CameraSystem").AddComponent<Core::CameraSystem>();
        camera->_transform = &rig;
        auto& lens = view->AddComponent<engine::vcam::VirtualCamera>();
        lens.fieldOfView = 55.0f;
        camera->_mainView = &lens;
        camera->followSpeed = 1e4f;  // at the goal each frame: what it frames shows at once
        camera->followDistance = Vec3(0, 0, -10);
        camera->leadDistance = 16.0f;
        camera->holdAheadDistance = 10.5f;
        camera->maxDistance = 28.0f;
        camera->apparatusRadius = 0.6f;
    }

    // A box that kills the figure, under `parent`.
    Object& Killer(Object& parent, Vec3 local, Vec3 size, bool kills = true) {
        Object& box = parent.CreateChild("Box");
        box.SetLocalPosition(local);
        box.AddComponent<physics::BoxCollider>().size = size;
        if (kills) box.AddComponent<Core::KillPlayerOnCollides>();
        return box;
    }

    Object& Turning(Vec3 pivot, float armLength, bool kills) {
        Object& cross = engine.CreateObject("Cross");
        cross.SetPosition(pivot);
        auto& rotator = cross.AddComponent<Core::RotatorObject>();
        rotator.speed = 90.0f;
        rotator.axis = Vec3(0, 0, 1);
        // Its killing part one level further down: found under its children too.
        Killer(cross.CreateChild("Arm"), Vec3(0), Vec3(0.4f, armLength, 0.4f), kills);
        return cross;
    }

    bool InView(Vec3 point, float radius = 0.0f) const {
        const Core::framing::Lens lens = Core::framing::MakeLens(
            view->Rotation(), 55.0f, engine::render::Camera::Aspect(), camera->edgeMargin, camera->topReserve);
        return Core::framing::InView(Ball{point, radius}, view->Position(), lens);
    }

    Object* view = nullptr;
    Core::CameraSystem* camera = nullptr;
};

TEST_F(CameraHazardsTest, AKillingCrossIsFramedAtEveryTurnAndAHarmlessOneIsNot) {
    // The scene's hazards are there when the camera starts.
    Object& cross = Turning(Vec3(7, 6, 0), 6.0f, true);
    Object& fan = Turning(Vec3(5, -6, 0), 12.0f, false);
    Figure figure = PlayingFigure(Vec3(0, 5, 0));
    camera->AppointTarget(figure.root);
    Step();
    EXPECT_EQ(camera->HazardCount(), 1u);
    bool fanWhole = true;
    for (int frame = 0; frame < 60; ++frame) {  // 90 degrees a second: more than a quarter turn
        Step();
        SCOPED_TRACE(frame);
        for (const float end : {-3.0f, 3.0f}) {
            EXPECT_TRUE(InView(cross.TransformPoint(Vec3(0, end, 0))));
            fanWhole = fanWhole && InView(fan.TransformPoint(Vec3(0, 2.0f * end, 0)));
        }
        EXPECT_TRUE(InView(figure.hips->Owner().Position(), camera->bodyRadius));
    }
    EXPECT_FALSE(fanWhole) << "a turning thing that cannot kill is not framed";
}

TEST_F(CameraHazardsTest, ASlidersWholeWayIsInViewWhereverItIsAndANearChaserToo) {
    Object& slider = engine.CreateObject("Slider");
    slider.SetPosition(Vec3(7, 1, 0));
    Killer(slider, Vec3(0), Vec3(1.0f));
    slider.AddComponent<Core::TransformTweener>();
    auto& loop = slider.AddComponent<Core::TransformTweenerLoop>();
    Object& low = engine.CreateObject("Low");
    low.SetPosition(Vec3(7, 1, 0));
    Object& high = engine.CreateObject("High");
    high.SetPosition(Vec3(7, 12, 0));
    loop.points = {&high, &low};
    loop.tweenTime = 2.0f;
    Object& chaser = engine.CreateObject("Chaser");
    chaser.SetPosition(Vec3(-20, 5, 0));
    chaser.AddComponent<Core::Pursuer>();  // with no target it stands still
    Killer(chaser, Vec3(0), Vec3(1.0f, 8.0f, 1.0f));
    Figure figure = PlayingFigure(Vec3(0, 5, 0));
    camera->AppointTarget(figure.root);
    Step();
    EXPECT_EQ(camera->HazardCount(), 2u);
    // The slider starts low: its top end shows before it gets there.
    ASSERT_LT(slider.Position().y, 2.0f);
    EXPECT_TRUE(InView(high.Position(), 0.8f));
    EXPECT_TRUE(InView(low.Position(), 0.8f));
    EXPECT_FALSE(InView(Vec3(-19.5f, 5, 0))) << "a chaser far behind is left out";

    // Near, it is in view: its near face, level with the hips.
    chaser.SetPosition(Vec3(-4, 5, 0));
    Step();
    EXPECT_TRUE(InView(Vec3(-3.5f, figure.hips->Owner().Position().y, 0)));
    EXPECT_TRUE(InView(high.Position(), 0.8f));
    for (int frame = 0; frame < 100; ++frame) {
        Step();
        ASSERT_TRUE(InView(slider.Position(), 0.5f)) << frame;
    }
}

}  // namespace
}  // namespace gameplay_test
