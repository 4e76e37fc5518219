/*
 * Follows a progress bar from a requested ratio to the widgets: ProgressBarFillEvent selects a bar
 * by id and a fill by index, the fill clamps and maps the ratio into a target, and a speed
 * calculator moves the shown value towards it frame by frame. On arrival the fill reports once,
 * and the bar passes its index on. The fixture keeps those indices in `reached`, so tests check
 * both the value and the number of arrivals. A bar has to be configured while inactive, because it
 * subscribes on activation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "game/events/game_events.h"
#include "game/ui/progress_bar.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

using Core::ProgressBarFillEvent;
using Core::SpeedCalculatorType;

// A bar "Level" with one fill drawn by an image, and a record of its fill events.
struct BarTest : GameUiTest {
    // The canvas comes first because the two initialisers below create their objects under it, and
    // members are initialised in the order they are declared.
    Object& canvas = MakeCanvas();
    engine::ui::Image& fillImage =
        MakeRect(canvas, "Fill", Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 40.0f)).Owner().AddComponent<engine::ui::Image>();
    Object& barObject = MakeRect(canvas, "Bar", Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 40.0f)).Owner();
    Core::ProgressBar* bar = nullptr;
    std::vector<int32_t> reached;

    // The bar is added inactive so its fills are set before it subscribes.
    void MakeBar(int fills = 1, SpeedCalculatorType type = SpeedCalculatorType::SmoothDamp) {
        barObject.SetActive(false);
        bar = &barObject.AddComponent<Core::ProgressBar>();
        bar->id = "Level";
        // There must be at least one fill, as fill 0 is given the image below. Further fills have
        // none and can be followed only through GetRatio().
        bar->fillData.resize(static_cast<size_t>(fills));
        for (auto& fill : bar->fillData) fill.speedCalculator.speedCalculatorType = type;
        bar->fillData[0].fillImage = &fillImage;
        bar->FillEvent.Add(Core::EventHandler::Callable(&reached, [this](int32_t index) { reached.push_back(index); }));
        barObject.SetActive(true);
    }
};

TEST_F(BarTest, AFullFillRaisesTheBarsEventOnceOnTheFirstFrameWithinTolerance) {
    MakeBar();
    Frame();
    // Arrival means coming from off the target. A new fill already stands on it, so the first
    // frame must stay silent.
    EXPECT_TRUE(reached.empty());  // a fill starts on its target of 0
    ProgressBarFillEvent::Send("Level", 1.0f, 0);
    int arrivalFrame = -1;
    for (int frame = 0; frame < 300; ++frame) {
        // Taken before the frame, so the event is tied to the exact frame in which the distance
        // drops below 0.01: off target before it, on target after it.
        const bool wasOnTarget = std::abs(bar->GetRatio(0) - 1.0f) < 0.01f;
        Frame();
        if (!reached.empty() && arrivalFrame < 0) {
            arrivalFrame = frame;
            EXPECT_FALSE(wasOnTarget);
            EXPECT_LT(std::abs(bar->GetRatio(0) - 1.0f), 0.01f);
        }
    }
    EXPECT_GT(arrivalFrame, 10);  // smoothed, not at once
    EXPECT_EQ(reached, (std::vector<int32_t>{0}));
    EXPECT_FLOAT_EQ(fillImage.fillAmount, bar->GetRatio(0));
    EXPECT_TRUE(bar->fillData[0].OnTarget());
}

TEST_F(BarTest, RatiosAreClampedAndMappedIntoTheRangeThenReported) {
    struct Case {
        float ratio;
        bool remap;
        float expected;
    };
    Frame();  // a frame's length for the followers
    // With remap, the clamped ratio is placed between 0.2 and 0.8: 0.5 gives 0.2 + 0.5 * 0.6 =
    // 0.5, and -1 is first clamped to 0 and gives 0.2. Without remap, only the clamping to 0..1
    // applies.
    for (const Case& c : {Case{1.0f, true, 0.8f}, Case{0.5f, true, 0.5f}, Case{-1.0f, true, 0.2f},
                          Case{1.5f, false, 1.0f}, Case{-0.5f, false, 0.0f}, Case{0.25f, false, 0.25f}}) {
        SCOPED_TRACE(::testing::Message() << "ratio " << c.ratio << " remap " << c.remap);
        Core::ProgressBarFillData fill;
        fill.speedCalculator.speedCalculatorType = SpeedCalculatorType::Linear;
        fill.remap = c.remap;
        fill.remapMin = 0.2f;
        fill.remapMax = 0.8f;
        int arrivals = 0;
        fill.FillEvent.Add(Core::EventHandler::Callable(&arrivals, [&](Core::ProgressBarFillData& reachedFill) {
            // The listener must receive the fill itself and not a copy, so the addresses are
            // compared.
            EXPECT_EQ(&reachedFill, &fill);
            ++arrivals;
        }));
        fill.SetRatio(c.ratio);
        EXPECT_FLOAT_EQ(fill.CurrentValue(), 0.0f);  // nothing moves before the next step
        // No engine frame runs in this loop, so every step uses the frame length left by the
        // Frame() call above.
        for (int i = 0; i < 60; ++i) fill.Update();
        EXPECT_FLOAT_EQ(fill.MappedTarget(), c.expected);
        EXPECT_NEAR(fill.CurrentValue(), c.expected, 1e-5f);
        // A fill that never left its target of 0 has nothing to report.
        EXPECT_EQ(arrivals, c.expected > 0.0f ? 1 : 0);
    }
}

TEST_F(BarTest, FillsFollowTheirSpeedCalculator) {
    MakeBar(1, SpeedCalculatorType::Linear);
    bar->fillData[0].speedCalculator.acceleration = 6.0f;
    Frame();
    ProgressBarFillEvent::Send("Level", 1.0f, 0);
    Frame();
    // A linear follower moves by acceleration times frame time, here 6 / 60 = 0.1 per frame, so
    // the nine further frames bring it to 1.
    EXPECT_NEAR(bar->GetRatio(0), 6.0f * kFrame, 1e-5f);
    Frame(9);
    EXPECT_NEAR(bar->GetRatio(0), 1.0f, 1e-5f);
    EXPECT_EQ(reached, (std::vector<int32_t>{0}));
}

TEST_F(BarTest, OtherIdsAndIndicesOutsideTheListChangeNothing) {
    MakeBar(2, SpeedCalculatorType::Direct);
    Frame();
    // Ids are compared with case, so "level" does not reach the bar "Level".
    ProgressBarFillEvent::Send("level", 1.0f, 0);
    // Two fills make 0 and 1 the valid indices; 2 lies just past the end and -1 just before the
    // start.
    ProgressBarFillEvent::Send("Level", 1.0f, 2);
    ProgressBarFillEvent::Send("Level", 1.0f, -1);
    bar->SetRatio(1.0f, 5);
    Frame();
    EXPECT_FLOAT_EQ(bar->GetRatio(0), 0.0f);
    EXPECT_FLOAT_EQ(bar->GetRatio(1), 0.0f);
    // Reading outside the list returns 0 and touches no fill.
    EXPECT_FLOAT_EQ(bar->GetRatio(7), 0.0f);
    EXPECT_TRUE(reached.empty());

    ProgressBarFillEvent::Send("Level", 0.5f, 1);
    Frame(2);
    EXPECT_FLOAT_EQ(bar->GetRatio(1), 0.5f);
    EXPECT_FLOAT_EQ(bar->GetRatio(0), 0.0f);
}

TEST_F(BarTest, TogglingTheBarLeavesOneSubscriptionAndOneEventPerArrival) {
    MakeBar(2, SpeedCalculatorType::Linear);
    Frame();
    for (int i = 0; i < 3; ++i) {
        // A listener left over from an earlier activation would show up as a repeated index in
        // `reached`.
        barObject.SetActive(false);
        barObject.SetActive(true);
    }
    ProgressBarFillEvent::Send("Level", 0.5f, 1);
    // Fill 1 gets 60 frames to arrive before fill 0 is even asked to move, which fixes the order
    // 1, 0.
    Frame(60);
    ProgressBarFillEvent::Send("Level", 0.2f, 0);
    Frame(60);
    EXPECT_EQ(reached, (std::vector<int32_t>{1, 0}));
}

TEST_F(BarTest, AHiddenBarKeepsItsTargetAndResumesWhenShown) {
    MakeBar(1, SpeedCalculatorType::Linear);
    Frame();
    ProgressBarFillEvent::Send("Level", 1.0f, 0);
    Frame(3);
    const float shown = bar->GetRatio(0);
    barObject.SetActive(false);
    Frame(30);
    EXPECT_FLOAT_EQ(bar->GetRatio(0), shown);
    // The ratio is not sent again, so reaching 1 proves that the target survived while the bar was
    // hidden.
    barObject.SetActive(true);
    Frame(30);
    EXPECT_FLOAT_EQ(bar->GetRatio(0), 1.0f);
    EXPECT_EQ(reached, (std::vector<int32_t>{0}));
}

TEST_F(BarTest, AHandleTravelsBetweenTheStartAndEndMarkers) {
    Object& start = MakeRect(canvas, "HandleStart", Vec2(0.5f), Vec2(-300.0f, 0.0f), Vec2(10.0f)).Owner();
    Object& end = MakeRect(canvas, "HandleEnd", Vec2(0.5f), Vec2(300.0f, 0.0f), Vec2(10.0f)).Owner();
    // Starts 200 units off the line between the markers, so the check on y shows that the bar
    // moves the handle on both axes.
    Object& handle = MakeRect(canvas, "Handle", Vec2(0.5f), Vec2(0.0f, 200.0f), Vec2(40.0f)).Owner();
    MakeBar(1, SpeedCalculatorType::Direct);
    bar->handleStartTransform = start.GetComponent<engine::ui::RectTransform>();
    bar->handleEndTransform = end.GetComponent<engine::ui::RectTransform>();
    bar->fillData[0].setHandle = true;
    bar->fillData[0].handle = &handle;
    Frame();
    ProgressBarFillEvent::Send("Level", 0.25f, 0);
    Frame();
    const Vec3 expected = start.Position() + (end.Position() - start.Position()) * 0.25f;
    EXPECT_NEAR(handle.Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(handle.Position().y, expected.y, 1e-3f);
    // The markers sit 300 either side of the centre at 540, at 240 and 840. A quarter of the 600
    // between them is 150, so the handle lands at 390.
    EXPECT_NEAR(handle.Position().x, 540.0f - 150.0f, 1e-3f);  // screen pixels under the canvas
}

TEST_F(GameUiTest, AFillWithoutItsWidgetsIsReportedOnceWithTheBarAndIndex) {
    Object& object = engine.CreateObject("Bar");
    object.SetActive(false);
    auto& bar = object.AddComponent<Core::ProgressBar>();
    bar.id = "Coins";
    bar.fillData.resize(2);
    // Fill 0 has no image and asks for no handle, while fill 1 asks for a handle it was not given,
    // so two different messages are expected.
    bar.fillData[1].setHandle = true;
    object.SetActive(true);
    // Several frames run so that a report repeated on each update would push the counts above 1.
    Frame(3);
    EXPECT_EQ(capture.Count("ProgressBar on 'Bar': field 'fillData[0].fillImage' is not set; bar 'Coins'"), 1);
    EXPECT_EQ(capture.Count("ProgressBar on 'Bar': field 'fillData[1].handle' sets a handle"), 1);
}

}  // namespace
}  // namespace ui_testing
