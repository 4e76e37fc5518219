// Pillows: when they fire, the squash passes and the hand-over.

#include "gameplay_fixture.h"

#include "game/gameplay/pillow.h"

namespace gameplay_test {
namespace {

using Core::BendCollider;
using Core::Pillow;

// The played figure hangs above the origin, the pillow lies at x = 5 and the waiting figure sits
// just above it. The pillow's references are filled in before the constructor's single frame runs,
// so that each test begins with a fully set up pillow that nothing has fired yet.
struct PillowTest : GameplayTest {
    PillowTest() {
        current = PlayingFigure(Vec3(0, 3, 0));
        Object& p = engine.CreateObject("Pillow");
        p.SetPosition(Vec3(5, 0, 0));
        p.AddComponent<physics::BoxCollider>().size = Vec3(2, 0.5f, 1);
        waiting = MakeFigure("Waiting", Vec3(5, 0.8f, 0));
        pillow = &p.AddComponent<Pillow>();
        pillow->player = waiting.player;
        pillow->startJumpPower = Vec2(2, 6);
        Step();
    }
    // What the physics would report for a body part of `f` touching the pillow.
    void Touch(const Figure& f) {
        // The handler is called directly, so the figure need not be anywhere near the pillow. The
        // hips stand for the body part, and only the collider and the rigidbody of the collision
        // are filled in.
        physics::Collision c;
        c.collider = f.hipsCollider;
        c.rigidbody = f.hips;
        pillow->OnCollisionStay(c);
    }
    BendCollider& Piece(float normal, float final) {
        Object& o = pillow->Owner().CreateChild("Piece");
        auto& bend = o.AddComponent<BendCollider>();
        // The piece scales its own object, so a test can read the squash from the owner's local
        // scale.
        bend.scaleTransform = &o;
        bend.normalScale = normal;
        bend.finalScale = final;
        pillow->bendColliders.emplace_back(&bend);
        return bend;
    }
    Figure current;
    Figure waiting;
    Pillow* pillow = nullptr;
};

// Each pass adds the frame time divided by 0.035 s. The first runs inside Touch, the second at the
// end of that frame, and the third, one frame later, hands over. The case without pieces shows
// that this timing does not depend on having something to squash.
TEST_F(PillowTest, AtFiftiethSecondFramesThePiecesSquashTwiceAndTheHandOverFollows) {
    for (bool withPieces : {true, false}) {
        SCOPED_TRACE(withPieces);
        BendCollider* bend = withPieces ? &Piece(1.0f, 0.5f) : nullptr;
        Touch(current);  // between frames of 0.02 s, as inside a physics step
        EXPECT_TRUE(pillow->isActivated);
        if (bend) {
            EXPECT_NEAR(bend->lerpVal, 0.02f / 0.035f, 1e-5f);  // 0.571
            // The scale runs from 1 to 0.5, so 0.571 of the way gives about 0.714.
            EXPECT_NEAR(bend->Owner().LocalScale().y, 1.0f - 0.5f * 0.571428f, 1e-4f);
        }
        Step();  // end of frame: the second pass
        if (bend) {
            EXPECT_NEAR(bend->lerpVal, 0.04f / 0.035f, 1e-5f);  // 1.143, applied as 1
            // lerpVal itself runs past 1, but the scale stops at finalScale.
            EXPECT_FLOAT_EQ(bend->Owner().LocalScale().y, 0.5f);
        }
        EXPECT_EQ(Controller().player.Get(), current.player);
        Step();  // the third pass hands over
        EXPECT_EQ(Controller().player.Get(), waiting.player);
        EXPECT_FALSE(current.player->isAlive);
        EXPECT_TRUE(waiting.player->isStarted);
        EXPECT_EQ(waiting.hips->Velocity(), Vec3(2, 6, 0));
        if (bend) {
            EXPECT_FLOAT_EQ(bend->Owner().LocalScale().y, 0.5f);  // it never springs back
        }

        // Again from the start for the next case.
        engine::Destroy(*waiting.root);
        // The old figure's pointers are dead after the destroy, so both the fixture and the pillow
        // need the new one. The hand-over also ended the first figure's life and took the taps
        // from it, which is undone by hand below.
        waiting = MakeFigure("Waiting", Vec3(5, 0.8f, 0));
        pillow->player = waiting.player;
        pillow->isActivated = false;
        pillow->bendColliders.clear();
        current.player->isAlive = true;
        Controller().player = current.player;
        Step();
    }
}

TEST_F(PillowTest, FiresOnlyForABodyPartWhileTheCurrentFigureIsShortOfTwoMetresPast) {
    struct Case {
        const char* what;
        float currentX;
        bool tagged;
        bool fires;
    };
    // The pillow is at x = 5, so the limit is x = 7: 6.9 fires and 7.0 does not. The distance is
    // signed, so x = -3 fires although it is 8 m away. The untagged row has a position that would
    // fire, which leaves the tag alone to decide.
    const Case cases[] = {
        {"1.9 m past", 6.9f, true, true},
        {"exactly 2 m past", 7.0f, true, false},
        {"before the pillow", -3.0f, true, true},
        {"not a body part", 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pillow->isActivated = false;
        current.main->SetIsKinematic(true);
        current.root->SetPosition(Vec3(c.currentX, 3, 0));
        current.hips->Owner().SetTag(c.tagged ? std::string(Core::GameplayNames::kBodypartTag) : "Untagged");
        Touch(current);
        EXPECT_EQ(pillow->isActivated, c.fires);
        // A firing row has started the squash routine; it must not run on into the next row.
        pillow->StopAllRoutines();
    }
}

// Three frames are enough for a hand-over, so an unchanged player after them rules out a delayed
// one too.
TEST_F(PillowTest, ItsOwnWaitingFigureAndLaterContactsNeverFireIt) {
    for (int i = 0; i < 3; ++i) Touch(waiting);
    EXPECT_FALSE(pillow->isActivated);
    Step(3);
    EXPECT_EQ(Controller().player.Get(), current.player);

    Touch(current);
    Step(3);
    ASSERT_EQ(Controller().player.Get(), waiting.player);
    Touch(current);  // a spent pillow: nothing more, whoever lands
    Touch(waiting);
    Step(3);
    EXPECT_EQ(Controller().player.Get(), waiting.player);
    EXPECT_TRUE(waiting.player->isAlive);
}

// Touch is not used here: the contacts come from the simulation itself.
TEST_F(PillowTest, TheRealWaitingFigureRestingOnItsPillowDoesNotFireIt) {
    Step(100);  // two seconds of contacts from the parts resting on it
    EXPECT_FALSE(pillow->isActivated);
}

TEST(BendCollider, WithNeitherPieceNorMeshAnUpdateChangesNothing) {
    engine::Engine engine;
    Object& o = engine.CreateObject("Piece");
    auto& bend = o.AddComponent<BendCollider>();
    bend.lerpVal = 0.5f;
    bend.normalScale = 1.0f;
    bend.finalScale = 0.2f;
    // If the scale were applied, halfway from 1 to 0.2 would give 0.6. scaleTransform is left
    // unset, so even the piece's own object must keep its scale of 1.
    bend.UpdateSystem();
    EXPECT_EQ(o.LocalScale(), Vec3(1.0f));
}

}  // namespace
}  // namespace gameplay_test
