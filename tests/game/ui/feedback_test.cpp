/*
 * Plays short feedback wordings on labels and checks their text, opacity and timing frame by
 * frame. The manager reads its pools from the info asset when it is set up, and labels register
 * with it in their first frame. A play, sent as an event or called on the manager, then picks a
 * wording from the type's pool and starts the fade on the labels of that type. Each test therefore
 * makes the manager, then the labels, and runs a frame before it plays anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/events/game_events.h"
#include "game/ui/feedback.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

using Core::FeedbackType;

struct FeedbackTest : GameUiTest {
    Object& canvas = MakeCanvas();
    Core::FeedbackInfo info;
    Core::FeedBackManager* manager = nullptr;

    FeedbackTest() {
        // Each entry serves a different case: Good has a choice of three, Fever has one wording so
        // its text can be checked exactly, and Fail has an empty pool. Win is left out on purpose
        // of the missing-pool test.
        info.feedBacks = {
            {FeedbackType::Good, {{"Nice", {1, 0, 0, 1}}, {"Sweet", {0, 1, 0, 1}}, {"Neat", {0, 0, 1, 1}}}},
            {FeedbackType::Fever, {{"FEVER", {1, 1, 0, 1}}}},
            {FeedbackType::Fail, {}},
        };
        // A fixed seed makes the choice among several wordings the same on each run.
        engine::random::Seed(7);
    }

    // The manager is set up when its object first becomes active, after the asset is given.
    void MakeManager() {
        Object& object = engine.CreateObject("FeedBackManager");
        // Added to an active object, the component could be set up before feedBackInfo is
        // assigned. Switching the object off holds that back until the last line.
        object.SetActive(false);
        manager = &object.AddComponent<Core::FeedBackManager>();
        manager->feedBackInfo = &info;
        object.SetActive(true);
    }
    // Text and type are assigned after the component is added, which is early enough because a
    // label registers in its first frame. Run a Frame() before playing to it.
    Core::FeedBackText& MakeLabel(const std::string& name, FeedbackType type) {
        Object& object = MakeRect(canvas, name, Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 120.0f)).Owner();
        auto& label = object.AddComponent<Core::FeedBackText>();
        label.text = &object.AddComponent<engine::ui::Text>();
        label.feedBackType = type;
        return label;
    }
    static float Alpha(const Core::FeedBackText& label) { return label.text->color.w; }
    // Frames until the label's fade ends, at most `limit`.
    int FramesUntilFaded(const Core::FeedBackText& label, int limit = 600) {
        int frames = 0;
        // The limit keeps a fade that does not end from hanging the test. A result equal to
        // `limit` means the label was still fading.
        while (label.IsFading() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(FeedbackTest, TwoLabelsOfATypeBothFlashAWordingOfTheirPoolAndOthersStayQuiet) {
    MakeManager();
    auto& first = MakeLabel("First", FeedbackType::Good);
    auto& second = MakeLabel("Second", FeedbackType::Good);
    auto& fever = MakeLabel("Fever", FeedbackType::Fever);
    Frame();
    ASSERT_EQ(manager->RegisteredCount(), 3u);

    Core::FeedbackEvent::Send(FeedbackType::Good, 1.0f);
    // No frame has run since the event, so the wording and the fade are set within Send itself.
    // The two labels need not show the same wording.
    for (auto* label : {&first, &second}) {
        EXPECT_TRUE(label->text->text == "Nice" || label->text->text == "Sweet" || label->text->text == "Neat")
            << label->text->text;
        EXPECT_TRUE(label->IsFading());
    }
    EXPECT_FALSE(fever.IsFading());
    EXPECT_EQ(fever.text->text, "");
    // Fifteen frames are 0.25 s, the end of the fade-in. They are added back to the count below,
    // where the whole play of 0.9 s comes to 54 frames.
    Frame(15);
    EXPECT_GT(Alpha(first), 0.9f);
    EXPECT_GT(Alpha(second), 0.9f);
    // About 0.25 s in, 0.4 s hold, 0.25 s out, with the alpha ending just below 0.
    EXPECT_NEAR(FramesUntilFaded(first) + 15, 54, 2);
    EXPECT_LT(Alpha(first), 0.0f);
}

TEST_F(FeedbackTest, ALabelOnAHiddenScreenStaysQuietAndWarnsNothing) {
    MakeManager();
    auto& shown = MakeLabel("Shown", FeedbackType::Good);
    auto& hidden = MakeLabel("Hidden", FeedbackType::Good);
    Frame();
    // Hidden only after the first frame, so the label is already registered and the play has to
    // pass it over.
    hidden.Owner().SetActive(false);
    // Drops what set-up has logged, so the count below covers the play alone.
    capture.Clear();
    Core::FeedbackEvent::Send(FeedbackType::Good, 1.0f);
    EXPECT_TRUE(shown.IsFading());
    EXPECT_FALSE(hidden.IsFading());
    EXPECT_EQ(hidden.text->text, "");
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0);
}

TEST_F(FeedbackTest, TheWordingTakesThePoolColourTransparentAndTheAdditionalTextDirectly) {
    MakeManager();
    auto& fever = MakeLabel("Fever", FeedbackType::Fever);
    Frame();
    // The extra text is appended as it stands, so the space in "FEVER x3" comes from the caller.
    manager->ShowAndHideText(FeedbackType::Fever, " x3", 1.0f);
    EXPECT_EQ(fever.text->text, "FEVER x3");
    EXPECT_EQ(fever.text->color.x, 1.0f);
    EXPECT_EQ(fever.text->color.y, 1.0f);
    EXPECT_EQ(fever.text->color.z, 0.0f);
    EXPECT_LT(Alpha(fever), 0.1f);  // only the first fade-in step has run
}

TEST_F(FeedbackTest, ASecondPlayWithinATenthOfASecondIsIgnoredAndOneDuringTheHoldIsSeen) {
    MakeManager();
    auto& fever = MakeLabel("Fever", FeedbackType::Fever);
    Frame();
    manager->ShowAndHideText(FeedbackType::Fever, "-first", 1.0f);
    // Three frames are 0.05 s, well within the tenth of a second in which a new play is ignored.
    Frame(3);
    manager->ShowAndHideText(FeedbackType::Fever, "-ignored", 1.0f);
    EXPECT_EQ(fever.text->text, "FEVER-first");

    // 28 frames since the start are about 0.47 s, between the end of the fade-in at 0.25 s and the
    // start of the fade-out at 0.65 s.
    Frame(25);  // in the hold
    ASSERT_GT(Alpha(fever), 0.9f);
    manager->ShowAndHideText(FeedbackType::Fever, "-second", 1.0f);
    EXPECT_EQ(fever.text->text, "FEVER-second");
    // At 48 frames, or 0.8 s, the first play would be well into its fade-out. Full opacity here
    // shows that the second play started its own hold.
    Frame(20);
    EXPECT_GT(Alpha(fever), 0.9f);
}

TEST_F(FeedbackTest, InSlowMotionAPlayTakesTheSameRealTime) {
    MakeManager();
    auto& fever = MakeLabel("Fever", FeedbackType::Fever);
    Frame();
    manager->ShowAndHideText(FeedbackType::Fever, 1.0f);
    const int normal = FramesUntilFaded(fever);
    Frame(10);
    // If the fade followed scaled time, half speed would double the count to about 108 frames.
    engine::Time::SetTimeScale(0.5f);
    manager->ShowAndHideText(FeedbackType::Fever, 1.0f);
    const int slow = FramesUntilFaded(fever);
    EXPECT_NEAR(slow, normal, 2);
    // Without this, two plays that never started would both count 0 and pass the comparison.
    EXPECT_GT(normal, 40);
}

TEST_F(FeedbackTest, ATypeWithoutAPoolLogsItsKeyOnceAtTheLabelsFirstFrameAndStaysSilent) {
    MakeManager();
    auto& win = MakeLabel("Win", FeedbackType::Win);
    // The second frame shows that the message is not logged again.
    Frame(2);
    EXPECT_EQ(capture.Count("No feedback defined in resources for key Win"), 1);
    EXPECT_EQ(manager->RegisteredCount(), 0u);
    manager->ShowAndHideText(FeedbackType::Win, 1.0f);
    EXPECT_FALSE(win.IsFading());

    auto& fail = MakeLabel("Fail", FeedbackType::Fail);  // listed with an empty pool
    Frame();
    manager->ShowAndHideText(FeedbackType::Fail, 1.0f);
    EXPECT_FALSE(fail.IsFading());
    EXPECT_EQ(fail.text->text, "");
}

TEST_F(FeedbackTest, ATypeListedTwiceIsReportedAndTheFirstEntryAndTheRestAreKept) {
    // The double goes in at index 1, between Good and Fever, so Fever and Fail come after it. Four
    // entries then give three types, and Good keeps its pool of three and not the single "Twice".
    info.feedBacks.insert(info.feedBacks.begin() + 1, {FeedbackType::Good, {{"Twice", {1, 1, 1, 1}}}});
    MakeManager();
    EXPECT_EQ(capture.Count("lists Good more than once; the first entry is used"), 1);
    EXPECT_EQ(manager->FeedBacks().size(), 3u);
    EXPECT_EQ(manager->FeedBacks().at(FeedbackType::Good).feedBackPool.size(), 3u);
}

TEST_F(FeedbackTest, ADestroyedLabelUnregistersAndTheManagerStopsListeningWhenDestroyed) {
    MakeManager();
    auto& label = MakeLabel("Fever", FeedbackType::Fever);
    auto& other = MakeLabel("Other", FeedbackType::Fever);
    Frame();
    // The label is gone only after the next frame, which leaves one of the two registered.
    engine.Destroy(label.Owner());
    Frame();
    EXPECT_EQ(manager->RegisteredCount(), 1u);
    engine.Destroy(manager->Owner());
    Frame();
    // The other label is still alive, so its silence shows that the event no longer reaches a
    // manager.
    Core::FeedbackEvent::Send(FeedbackType::Fever, 1.0f);
    EXPECT_FALSE(other.IsFading());
}

}  // namespace
TEST_F(FeedbackTest, APoppingLabelIsOpaqueFromItsFirstFrameToItsLastAndEndsHiddenAtFullSize) {
    MakeManager();
    Object& object = MakeRect(canvas, "Pop", Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 120.0f)).Owner();
    // Put together by hand because MakeLabel creates the fading kind. This one plays by scaling
    // the object and keeps its alpha at 1 until the end.
    auto& label = object.AddComponent<Core::PopFeedBackText>();
    label.text = &object.AddComponent<engine::ui::Text>();
    label.feedBackType = FeedbackType::Good;
    Frame();
    manager->ShowAndHideText(FeedbackType::Good, 1.0f);
    float largest = 0.0f;
    int frames = 0;
    // Stepped here and not through FramesUntilFaded, so alpha and scale can be read on each frame,
    // including the one before the first step. The whole play of 0.7 s comes to 42 frames.
    while (label.IsFading() && frames < 600) {
        ASSERT_EQ(Alpha(label), 1.0f) << "frame " << frames;
        largest = std::max(largest, object.LocalScale().x);
        Frame();
        ++frames;
    }
    EXPECT_GT(largest, 1.05f) << "the growth overshoots";
    // 0.15 s up, 0.4 s hold, 0.15 s down.
    EXPECT_NEAR(frames, 42, 3);
    EXPECT_EQ(Alpha(label), 0.0f);
    // The label shrinks at the end of a play, so its scale has to be put back. Only the zero alpha
    // keeps it hidden.
    EXPECT_EQ(object.LocalScale(), engine::Vec3(1.0f));

    // Hidden mid-play, it comes back at full size and transparent.
    manager->ShowAndHideText(FeedbackType::Good, 1.0f);
    // Five frames are about 0.08 s, in the middle of the 0.15 s growth, so scale and alpha are
    // both away from their resting values.
    Frame(5);
    // No frame runs before the checks, so the reset has to happen as the object is switched off.
    object.SetActive(false);
    EXPECT_EQ(Alpha(label), 0.0f);
    EXPECT_EQ(object.LocalScale(), engine::Vec3(1.0f));
}

}  // namespace ui_testing
