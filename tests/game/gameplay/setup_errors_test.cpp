// Level content with missing references: one clear error per field, and no crash.

#include "gameplay_fixture.h"

#include "game/gameplay/pillow.h"

namespace gameplay_test {
namespace {

// The components are added with their references empty, and the first frame has to report them.
// After that the launch, the start of play and a landing on the pillow must all run without those
// objects.
TEST_F(GameplayTest, MissingReferencesAreNamedByObjectAndFieldAndTheLevelPlaysOn) {
    Object& level = engine.CreateObject("Level");
    PlayManager& c = level.AddComponent<PlayManager>();
    controller = &c;
    Object& pillowObject = level.CreateChild("Pillow2");
    pillowObject.AddComponent<Core::Pillow>();
    level.CreateChild("Figure").AddComponent<Player>();
    Step();
    // Each message gives the component, the object's path from its root and the field. Other empty
    // fields, such as the controller's pillow, are not errors: the exact total below would expose
    // an extra message.
    const std::vector<std::string> expected = {
        "PlayManager on 'Level': field 'player' is not set",
        "PlayManager on 'Level': field 'jumpStarter' is not set",
        "PlayManager on 'Level': field 'jumpStarterFinishPos' is not set",
        "Pillow on 'Level/Pillow2': field 'player' is not set",
        "Player on 'Level/Figure': field 'mainRigidBody' is not set",
        "Player on 'Level/Figure': field 'hipsRigidBody' is not set",
        "Player on 'Level/Figure': field 'leftLeg' is not set",
        "Player on 'Level/Figure': field 'rightLeg' is not set",
        "Player on 'Level/Figure': field 'attachemnetPoint' is not set",
        "Player on 'Level/Figure': field 'cameraFollowTranform' is not set",
    };
    for (const std::string& line : expected) EXPECT_EQ(capture.Count(line), 1) << line;

    EXPECT_EQ(capture.Count(engine::log::Level::Error), static_cast<int>(expected.size()));

    // The launch runs without its objects and play starts with no figure.
    for (int i = 0; i < 3; ++i) Tap();
    // 60 frames of 0.02 s make 1.2 s, more than the one second the launch takes in LaunchTest.
    Step(60);
    EXPECT_EQ(c.state, State::Playing);
    physics::Collision contact;
    Figure f = MakeFigure("Lander", Vec3(0, 5, 0));
    contact.collider = f.hipsCollider;
    contact.rigidbody = f.hips;
    // The lander is made the played figure and is level with the pillow in x, so the missing
    // waiting figure is what keeps the pillow from firing.
    c.player = f.player;
    pillowObject.GetComponent<Core::Pillow>()->OnCollisionStay(contact);
    Step(5);
    // A pillow without its figure never fires.
    EXPECT_FALSE(pillowObject.GetComponent<Core::Pillow>()->isActivated);
    EXPECT_EQ(c.player.Get(), f.player);
}

}  // namespace
}  // namespace gameplay_test
