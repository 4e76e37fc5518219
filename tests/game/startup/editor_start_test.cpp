// The start from a named scene: a level comes up in its core at its place, a core beside the first
// scene, an environment or UI scene alone.

#include "game/events/game_events.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/scenes/progression_manager.h"
#include "game/startup/game_start_initializer_in_editor.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::GameStartInitializerInEditor;
using Core::SceneType;
using Strings = std::vector<std::string>;

// Reset runs before and after every test because the start from a scene is kept behind static
// calls, so one test's start would otherwise still count as active in the next.
class EditorStart : public StackTest {
protected:
    EditorStart() { GameStartInitializerInEditor::Reset(); }
    ~EditorStart() override { GameStartInitializerInEditor::Reset(); }

    // Two cores; "Shared" is a level of both.
    static Catalogue TwoCores() {
        // The positions matter. "Shared" is at index 2 in CoreA but index 0 in CoreB, so a saved
        // count tells which core was chosen, and CoreB has a UI of its own, "UiB", so the loaded
        // UI tells the cores apart too.
        Catalogue catalogue;
        catalogue.environments = {"Env0"};
        catalogue.uis = {"Ui"};
        catalogue.progression = {"CoreA", "CoreB"};
        catalogue.cores = {{"CoreA", {"A0", "A1", "Shared"}, {}, {}}, {"CoreB", {"Shared", "B1"}, {}, {"UiB"}}};
        return catalogue;
    }
    // Settings, catalogue and scenes must exist before StartFromScene is called, and the frames
    // then let the chain of loads finish. The extra scene can be loaded but stands in no list of
    // the catalogue.
    void StartFrom(const std::string& scene, int frames = 4, const std::string& extraScene = "") {
        WriteSettings();
        WriteCatalogue(TwoCores());
        AddScenesOf(TwoCores());
        if (!extraScene.empty()) AddPlainScene(extraScene);
        load = GameStartInitializerInEditor::StartFromScene(scene);
        Step(frames);
    }
    // The second argument comes back when nothing is saved for the core, so -1 means "never saved"
    // and stays distinct from a saved 0.
    int32_t SavedCount(const std::string& core) { return Core::ProgressionManager::GetProgressionForCore(core, -1); }

    std::shared_ptr<engine::SceneOperation> load;
};

TEST_F(EditorStart, OutsideAStartFromASceneNothingHappens) {
    WriteCatalogue(TwoCores());
    AddScenesOf(TwoCores());
    // The hook is called with no StartFromScene before it, so it must load nothing and leave
    // LoadCoreByProgression at true.
    GameStartInitializerInEditor::OnGameStarted();
    Step(3);
    EXPECT_TRUE(Loaded().empty());
    EXPECT_FALSE(GameStartInitializerInEditor::IsStartedFromScene());
    EXPECT_TRUE(Core::GameManager::LoadCoreByProgression);
}

TEST_F(EditorStart, ALevelStartsInItsCoreAtItsPlaceOnAFreshDataFolder) {
    StartFrom("Shared");
    EXPECT_EQ(load->SceneName(), "First") << "the level itself is never loaded first";
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "Shared"}));
    EXPECT_EQ(SavedCount("CoreA"), 2) << "the third level of CoreA, the first core that lists it";
    // A start that had picked CoreB would have saved 0 here, the index of "Shared" in that core.
    EXPECT_EQ(SavedCount("CoreB"), -1);
    EXPECT_FALSE(Core::GameManager::LoadCoreByProgression);
    // The version check of the first scene ran before the count was saved, so it kept it.
    EXPECT_TRUE(capture.Contains("Main save data not found"));
    EXPECT_EQ(engine.ActiveScene()->Name(), "First");
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(EditorStart, TheGameGoesOnFromTheStartedLevel) {
    StartFrom("A1");
    EXPECT_EQ(Listed(SceneType::Level), Strings{"A1"});
    // A level change as the game flow makes it: the request, then the progression step when the
    // level's playing state is left.
    Core::LoadCurrentProgressionEvent::Send();
    // Both events go out before a frame is stepped, so the core that comes up reads the raised
    // count: A1 is index 1, the step makes it 2, and index 2 of CoreA is "Shared".
    Core::ProgressionEvent::Send();
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "Shared"}));
    EXPECT_EQ(SavedCount("CoreA"), 2);
}

TEST_F(EditorStart, ACoreComesUpBesideTheFirstSceneAndIsClearedLikeAnyCore) {
    StartFrom("CoreB");
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreB", "Env0", "UiB", "Shared"}));
    EXPECT_EQ(Listed(SceneType::Core), Strings{"CoreB"});
    EXPECT_EQ(engine.ActiveScene()->Name(), "First");

    // No count was saved for CoreA, so the request brings up its first level, A0, and "Ui" takes
    // the place of "UiB".
    Core::LoadCurrentProgressionEvent::Send();
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"})) << "the progression's core replaces it";
}

TEST_F(EditorStart, AnEnvironmentSceneStartsAlone) {
    StartFrom("Env0");
    EXPECT_EQ(Loaded(), Strings{"Env0"});
    // The start-up writes this line during its version check, so its absence shows that the first
    // scene's manager never ran.
    EXPECT_FALSE(capture.Contains("Inside delete save files")) << "no start-up ran";
}

TEST_F(EditorStart, AUiSceneOfACoreStartsAlone) {
    // "UiB" stands only in CoreB's own list, not in the catalogue's common one, and must still be
    // recognised as a UI scene.
    StartFrom("UiB");
    EXPECT_EQ(Loaded(), Strings{"UiB"});
    EXPECT_FALSE(capture.Contains("Inside delete save files"));
}

TEST_F(EditorStart, TheFirstSceneStartsTheGameAsUsual) {
    StartFrom("First");
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
    // A start from a level turns this flag off, while a start from the first scene has to leave it
    // on, or no core would follow.
    EXPECT_TRUE(Core::GameManager::LoadCoreByProgression);
}

TEST_F(EditorStart, ASceneOfNoCoreStartsAloneWithAWarning) {
    StartFrom("Sandbox", 4, "Sandbox");
    EXPECT_EQ(Loaded(), Strings{"Sandbox"});
    EXPECT_TRUE(capture.Contains("'Sandbox' is a level of no core"));
}

}  // namespace
