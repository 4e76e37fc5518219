/*
 * Checks two frame-rate displays with frames of a fixed 1/60 s. Core::FPSDisplay smooths the frame
 * time and draws a label through the overlay, while the global FPSDisplay measures the rate over
 * an interval and writes it into a Text on its own object. One test starts the real GameManager on
 * settings written to a temporary folder, to see the overlay label vanish in release mode.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/time.h"
#include "engine/storage/persistent_path.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/ui/fps_display.h"
#include "tests/game/ui/ui_fixture.h"
#include "tests/support/temp_folder.h"

namespace ui_testing {
namespace {

namespace fs = std::filesystem;

TEST_F(GameUiTest, TheOverlayDrawsTheSmoothedFrameTimeInTheTopLeftCorner) {
    auto& display = engine.CreateObject("FPS").AddComponent<Core::FPSDisplay>();
    Frame();
    // One frame takes in a tenth of the difference: from 0 that is 0.1 * 16.67 ms = 1.67 ms. After
    // 200 frames the remainder is 0.9^200 of the frame time, far below the tolerance.
    EXPECT_NEAR(display.deltaTime, kFrame * 0.1f, 1e-6f);
    Frame(199);
    EXPECT_NEAR(display.deltaTime, kFrame, 1e-6f);

    const auto& labels = engine::ui::Overlay::FrameLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(labels[0].position, Vec2(0.0f, kScreen.y));
    EXPECT_EQ(labels[0].fontSize, 38);  // 2% of 1920, whole pixels
    EXPECT_EQ(labels[0].color, engine::Vec4(0.0f, 0.0f, 0.5f, 1.0f));

    // The real frame time: a paused game still shows its frame rate.
    engine::Time::SetTimeScale(0.0f);
    // If scaled time fed the smoothing, these 200 zero-length frames would pull deltaTime down to
    // almost 0.
    Frame(200);
    EXPECT_NEAR(display.deltaTime, kFrame, 1e-6f);
}

TEST(FPSDisplayFormat, LinesReadAsTheGameHasThem) {
    EXPECT_EQ(Core::FPSDisplay::FormatLine(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(Core::FPSDisplay::FormatLine(1.0f / 30.0f), "33.3 ms (30 fps)");
    // The argument here is a rate, not seconds, and a rate of 0 has to print 0.0 ms instead of
    // dividing by zero.
    EXPECT_EQ(::FPSDisplay::FormatLine(60.0f), "60.00 FPS (16.7 ms)");
    EXPECT_EQ(::FPSDisplay::FormatLine(0.0f), "0.00 FPS (0.0 ms)");
}

// The real start-up, reading its settings from a content folder of the test's own.
struct ReleaseBuildTest : GameUiTest {
    const test_support::TempFolder folder{"ui-release"};
    const fs::path& root = folder.path;
    engine::content::Registry registry;
    std::unique_ptr<engine::content::Resources> resources;

    ReleaseBuildTest() {
        fs::create_directories(root / "resources");
        fs::create_directories(root / "data");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before Resources and GameManager are set up.
        std::ofstream(root / "resources" / "DevelopmentSettings.json")
            << R"({"type": "Core.DevelopmentSettings", "fields": {"saveVersion": "1", "applicationMode": "Release"}})";
        game::RegisterGameTypes(registry);
        resources = std::make_unique<engine::content::Resources>(root, registry);
        engine::content::Resources::SetCurrent(resources.get());
        engine::storage::SetPersistentDataPath(root / "data");
        // A static flag outlives the test, so the destructor has to put it back to true.
        Core::GameManager::LoadCoreByProgression = false;
        engine.CreateObject("GameManager").AddComponent<Core::GameManager>();
    }
    ~ReleaseBuildTest() override {
        Core::GameManager::LoadCoreByProgression = true;
        engine::content::Resources::SetCurrent(nullptr);
    }
};

TEST_F(ReleaseBuildTest, InReleaseTheOverlayDrawsNothingButStillSmooths) {
    ASSERT_NE(Core::GameManager::DevelopmentSettings(), nullptr);
    ASSERT_EQ(Core::GameManager::DevelopmentSettings()->applicationMode, Core::ApplicationMode::Release);
    auto& display = engine.CreateObject("FPS").AddComponent<Core::FPSDisplay>();
    // Three frames bring deltaTime to 1 - 0.9^3 = 27% of the frame time, which shows that
    // smoothing goes on without a label.
    Frame(3);
    EXPECT_TRUE(engine::ui::Overlay::FrameLabels().empty());
    EXPECT_GT(display.deltaTime, 0.0f);
    EXPECT_FALSE(Core::FPSDisplay::IsShown());
}

struct CounterTest : GameUiTest {
    Object& object = engine.CreateObject("Counter");
    engine::ui::Text& text = object.AddComponent<engine::ui::Text>();
    ::FPSDisplay& counter = object.AddComponent<::FPSDisplay>();

    // Frames up to and including the next one that ends an interval; returns how many.
    int NextInterval() {
        // The counter's frames field returns to 0 when an interval ends. It is also 0 before the
        // first frame, hence the do-while; the cap of 1000 keeps a broken interval from hanging
        // the test.
        int count = 0;
        do {
            Frame();
            ++count;
        } while (counter.frames != 0 && count < 1000);
        return count;
    }
};

TEST_F(CounterTest, ShowsTheIntervalsMeanRateEveryHalfSecond) {
    EXPECT_NEAR(NextInterval(), 30, 1);
    EXPECT_EQ(text.text, "60.00 FPS (16.7 ms)");
    EXPECT_NEAR(counter.CurrentFPS(), 60.0f, 1e-2f);
    // The average starts at 0 and moves a tenth of the way per interval, so one interval at 60
    // gives 6.
    EXPECT_NEAR(counter.FPSAverage(), 6.0f, 1e-3f);
    EXPECT_EQ(counter.frames, 0);
    EXPECT_FLOAT_EQ(counter.timeleft, 0.5f);
}

TEST_F(CounterTest, HalvingTheTimeScaleLeavesTheRateAlone) {
    engine::Time::SetTimeScale(0.5f);
    // The interval runs on scaled time: about twice as many frames.
    EXPECT_NEAR(NextInterval(), 60, 1);
    EXPECT_NEAR(counter.CurrentFPS(), 60.0f, 1e-2f);
    EXPECT_EQ(text.text, "60.00 FPS (16.7 ms)");
    engine::Time::SetTimeScale(0.0f);
    Frame(10);  // a paused game neither counts nor breaks the rate
    EXPECT_NEAR(counter.CurrentFPS(), 60.0f, 1e-2f);
}

TEST_F(CounterTest, TheMedianClimbsByAtMostItsShareOfTheAverage) {
    counter.showMedian = true;
    float previousMedian = 0.0f;
    for (int interval = 0; interval < 40; ++interval) {
        NextInterval();
        const float climb = counter.FPSMedian() - previousMedian;
        // Close to 60 the median may stand still, so a climb is demanded only below that.
        if (previousMedian < 60.0f - 1e-3f) {
            EXPECT_GT(climb, 0.0f);
        }
        EXPECT_LE(climb, counter.FPSAverage() * counter.medianLearnrate + 1e-4f);
        EXPECT_LE(counter.FPSMedian(), 60.0f + 1e-3f);
        previousMedian = counter.FPSMedian();
    }
    EXPECT_NEAR(counter.FPSMedian(), 60.0f, 1e-3f);  // arrived, and stays
    EXPECT_EQ(text.text, ::FPSDisplay::FormatLine(counter.FPSMedian()));
    counter.ResetMedianAndAverage();
    EXPECT_EQ(counter.FPSMedian(), 0.0f);
    EXPECT_EQ(counter.FPSAverage(), 0.0f);
}

TEST_F(GameUiTest, ACounterWithoutTextMeasuresAndSaysSo) {
    auto& counter = engine.CreateObject("Bare").AddComponent<::FPSDisplay>();
    Frame(30);
    EXPECT_TRUE(capture.Contains("FPSDisplay on 'Bare': no Text on the object"));
    EXPECT_NEAR(counter.CurrentFPS(), 60.0f, 1e-2f);
}

}  // namespace
}  // namespace ui_testing
