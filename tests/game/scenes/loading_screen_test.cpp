/*
 * Tests the start-up path that goes through a loading core, and the two events behind it. The
 * fixture tests write a catalogue with an extra core, load the first scene and run whole frames:
 * the driver sends the show event, the panel opens and fills, and after the driver's duration the
 * load event brings up the current core. The two plain tests build the same kind of components by
 * hand in one scene and count the events with a recorder. Time is counted in frames of 1/60 s, so
 * the size and order of the steps carry the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "game/events/game_events.h"
#include "game/scenes/loading_screen.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_screen_types.h"
#include "tests/game/scenes/stack_fixture.h"

namespace stack_testing {
namespace {

// The loading-screen core as content would have it: the driver on its first frame, a panel that
// is hidden until the event, and a bar that fills over one second.
Json LoadingCore(float driverDuration) {
    // The FakeLoadingScreen component sits on its own active root and points to panel and bar by
    // path, so it can listen while the panel is still hidden. Driver and bar have separate
    // durations: 2 s against 1 s leaves the full bar standing for about a second.
    return Json::array({
        {{"name", "Driver"},
         {"components",
          {{{"type", "Core.Extras.FakeLoadingScreenInitializer"},
            {"fields", {{"executeTime", "Start"}, {"duration", driverDuration}}}}}}},
        {{"name", "Canvas"},
         {"components", {{{"type", "Engine.Canvas"}}}},
         {"children",
          {{{"name", "Panel"},
            {"active", false},
            {"components",
             {{{"type", "Engine.RectTransform"}},
              {{"type", "Core.UIScreen"}, {"fields", {{"screenCode", "Generic"}}}}}},
            {"children",
             {{{"name", "Fill"},
               {"components",
                {{{"type", "Engine.RectTransform"}},
                 {{"type", "Engine.Image"}, {"fields", {{"type", "Filled"}, {"fillAmount", 0.0}}}}}}}}}}}}},
        {{"name", "LoadingScreen"},
         {"components",
          {{{"type", "Core.FakeLoadingScreen"},
            {"fields", {{"loadingScreen", "Canvas/Panel"}, {"fill", "Canvas/Panel/Fill"}, {"duration", 1.0}}}}}}},
    });
}

class LoadingScreenTest : public StackTest {
protected:
    // The base fixture registers no UI types, and the loading core uses Canvas, RectTransform,
    // Image and UIScreen. They are added here, before a test loads a scene.
    LoadingScreenTest() {
        engine::ui::RegisterUiTypes(types.registry);
        Core::RegisterUiScreenTypes(types.registry);
    }

    // OneCore with the loading core listed as "loadingScreenCore".
    void StartWithLoadingCore(bool openLoadingScreen, float driverDuration = 2.0f) {
        // Two copies are needed because AddScenesOf gives each additional core a scene with a
        // CoreSceneLoader. It gets the copy without the extra entry, which leaves the name Loading
        // free for LoadingCore, while the written catalogue does list it.
        Catalogue scenes = OneCore();
        Catalogue catalogue = scenes;
        catalogue.additional = {{"loadingScreenCore", "Loading"}};
        WriteSettings();
        WriteCatalogue(catalogue);
        AddScenesOf(scenes, openLoadingScreen);
        AddScene("Loading", LoadingCore(driverDuration));
        engine.RequestLoadScene("First");
        Step();
    }
    bool IsLoaded(const std::string& name) const {
        const std::vector<std::string> loaded = Loaded();
        return std::find(loaded.begin(), loaded.end(), name) != loaded.end();
    }
    // Null while no loading core is loaded, which the second test uses as its check.
    Core::FakeLoadingScreen* Panel() { return engine.FindComponent<Core::FakeLoadingScreen>(); }
};

TEST_F(LoadingScreenTest, WithTheOptionOnTheLoadingCoreShowsItsFillingBarForItsDurationThenTheLevelComesUp) {
    StartWithLoadingCore(true);
    Step(2);
    ASSERT_TRUE(IsLoaded("Loading"));
    EXPECT_FALSE(IsLoaded("CoreA"));
    Core::FakeLoadingScreen* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->loadingScreen->Owner().ActiveSelf());
    // At most three frames of filling have run, 3/60 = 0.05 of the one-second bar, so the limit
    // leaves some room.
    EXPECT_LT(panel->fill->fillAmount, 0.2f);

    // With the 3 frames before, this makes 63 frames or 1.05 s; the extra ones cover the time the
    // scenes need to come up.
    Step(60);  // about 1 s: the bar is full, the core not yet asked for
    EXPECT_FLOAT_EQ(panel->fill->fillAmount, 1.0f);
    EXPECT_FALSE(IsLoaded("CoreA"));

    Step(50);  // about 1.85 s
    EXPECT_TRUE(IsLoaded("Loading"));
    EXPECT_FALSE(IsLoaded("CoreA"));

    Step(20);  // past 2 s: cleared, the current core and its stack come up
    EXPECT_FALSE(IsLoaded("Loading"));
    for (const char* name : {"CoreA", "Env0", "Ui", "A0"}) EXPECT_TRUE(IsLoaded(name)) << name;
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0) << (capture.Texts().empty() ? "" : capture.Texts()[0]);

    // 200 frames are 3.3 s, longer than the driver's 2 s, so a second run of the sequence would
    // show up here.
    Step(200);  // the restart came from the loading core once: the level stays
    EXPECT_TRUE(IsLoaded("A0"));
    EXPECT_FALSE(IsLoaded("Loading"));
}

// The loading core is in the catalogue and in the build here too, so the option alone decides that
// it is skipped.
TEST_F(LoadingScreenTest, WithTheOptionOffTheStartGoesStraightToTheLevel) {
    StartWithLoadingCore(false);
    Step(3);
    for (const char* name : {"CoreA", "Env0", "Ui", "A0"}) EXPECT_TRUE(IsLoaded(name)) << name;
    EXPECT_FALSE(IsLoaded("Loading"));
    EXPECT_EQ(Panel(), nullptr);
}

// Counts the two events of the sequence.
class SequenceRecorder : public engine::Component {
public:
    int shown = 0;
    int loads = 0;
    // Called by hand before the driver is switched on: the driver sends its first event inside
    // SetActive, and a later subscription would miss it.
    void Listen() {
        Core::InitializeLoadingScreenEvent::Subscribe({this, &SequenceRecorder::OnShow});
        Core::LoadCurrentProgressionEvent::Subscribe({this, &SequenceRecorder::OnLoad});
    }

private:
    void OnShow() { ++shown; }
    void OnLoad() { ++loads; }
};

TEST(LoadingSequence, ADriverRunOnEveryEnableSendsBothEventsEachTimeAndAPanelOfTheSameSceneShows) {
    engine::log::Capture capture;
    engine::Engine engine;
    engine.CreateScene("Loading");
    auto& recorder = engine.CreateObject("Recorder").AddComponent<SequenceRecorder>();
    recorder.Listen();
    engine::Object& panelObject = engine.CreateObject("Panel");
    auto& screen = panelObject.AddComponent<Core::UIScreen>();
    panelObject.SetActive(false);
    auto& panel = engine.CreateObject("LoadingScreen").AddComponent<Core::LoadingScreen>();
    panel.loadingScreen = &screen;

    engine::Object& driverObject = engine.CreateObject("Driver");
    // The object is inactive while the fields are set. The enable moment then comes with
    // SetActive(true), when executeTime and duration already hold their values.
    driverObject.SetActive(false);
    auto& driver = driverObject.AddComponent<Core::Extras::FakeLoadingScreenInitializer>();
    driver.executeTime = Core::ExecuteTimeType::Enable;
    driver.duration = 2.0f;
    driverObject.SetActive(true);
    EXPECT_EQ(recorder.shown, 1);  // at once, before any frame
    EXPECT_TRUE(panelObject.ActiveSelf());
    engine.Frames(30, kFrame);
    // Toggling the component gives a second enable at 0.5 s. The first countdown goes on
    // regardless, so two overlap, one due at 2.0 s and the other at 2.5 s.
    driver.SetEnabled(false);
    driver.SetEnabled(true);
    EXPECT_EQ(recorder.shown, 2);

    engine.Frames(95, kFrame);  // about 2.1 s since the first run, 1.6 s since the second
    EXPECT_EQ(recorder.loads, 1);
    engine.Frames(35, kFrame);
    EXPECT_EQ(recorder.loads, 2);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST(LoadingSequence, APanelWithoutItsScreenReportsTheFieldAndTheSequenceGoesOn) {
    engine::log::Capture capture;
    engine::Engine engine;
    engine.CreateScene("Loading");
    auto& recorder = engine.CreateObject("Recorder").AddComponent<SequenceRecorder>();
    recorder.Listen();
    // Both references stay unset. Send has to return without an exception all the same, with one
    // message per field that names component, object and field.
    engine.CreateObject("Bare").AddComponent<Core::FakeLoadingScreen>();
    Core::InitializeLoadingScreenEvent::Send();
    EXPECT_TRUE(capture.Contains("FakeLoadingScreen on 'Bare': field 'loadingScreen' is not set"));
    EXPECT_TRUE(capture.Contains("FakeLoadingScreen on 'Bare': field 'fill' is not set"));
    EXPECT_EQ(recorder.shown, 1);
}

}  // namespace
}  // namespace stack_testing
