// The scene loader: loads and unloads by name and type, and keeps per type what it loaded.

#include "game/scenes/scene_loader.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::SceneLoader;
using Core::SceneLoadingType;
using Core::SceneType;
using Strings = std::vector<std::string>;

// The four scenes are in the build but not loaded. The tests compare two views: Listed, which the
// loader changes inside its calls, and Loaded, which the engine changes as frames run.
class SceneLoaderTest : public StackTest {
protected:
    SceneLoaderTest() {
        for (const char* name : {"UiA", "UiB", "EnvA", "LevelA"}) AddPlainScene(name);
    }
    engine::Scene& main = engine.CreateScene("Main");  // the home of the loader, outside the build
    // Declared after main and so initialised after it: the loader needs a scene to live in when
    // Instance() creates it.
    SceneLoader& loader = SceneLoader::Instance();
};

TEST_F(SceneLoaderTest, SetUpMakesAnEmptyListPerTypeButLoader) {
    EXPECT_EQ(loader.ActiveScenes().size(), 4u);
    for (SceneType type : {SceneType::Core, SceneType::Environment, SceneType::UI, SceneType::Level})
        EXPECT_TRUE(loader.ActiveScenes().at(type).empty());
    EXPECT_FALSE(loader.ActiveScenes().contains(SceneType::Loader));
    // There is no list in which a Loader scene could be entered, so the call is refused with an
    // exception instead of being ignored.
    EXPECT_THROW(loader.LoadScene("UiA", SceneType::Loader, SceneLoadingType::Additive, false), std::invalid_argument);
}

TEST_F(SceneLoaderTest, OverrideUnloadsTheTypesScenesFirst) {
    // The last argument is the wait for the clean; false runs unload and load in one call. UiA is
    // dropped in the same frame in which it was requested, and after the step it is not among the
    // loaded scenes.
    loader.LoadScene("UiA", SceneType::UI, SceneLoadingType::Override, false);
    loader.LoadScene("UiB", SceneType::UI, SceneLoadingType::Override, false);
    EXPECT_EQ(Listed(SceneType::UI), Strings{"UiB"}) << "the whole routine runs inside the call";
    Step();
    EXPECT_EQ(Loaded(), (Strings{"Main", "UiB"}));
    loader.LoadScene("EnvA", SceneType::Environment, SceneLoadingType::Override, false);
    Step();
    EXPECT_EQ(Loaded(), (Strings{"Main", "UiB", "EnvA"})) << "other types are left alone";
}

TEST_F(SceneLoaderTest, AdditiveTwiceListsTheNameTwiceAndOneUnloadRemovesOne) {
    loader.LoadScene("LevelA", SceneType::Level, SceneLoadingType::Additive, false);
    loader.LoadScene("LevelA", SceneType::Level, SceneLoadingType::Additive, false);
    Step();
    EXPECT_EQ(Listed(SceneType::Level), (Strings{"LevelA", "LevelA"}));
    EXPECT_EQ(Loaded(), (Strings{"Main", "LevelA", "LevelA"}));
    // Unloading goes by name, and both entries carry the same one. The call takes one entry off
    // the list at once and one scene out of the engine with the next frame, so both go from 2 to
    // 1.
    loader.UnloadScene("LevelA", SceneType::Level);
    EXPECT_EQ(Listed(SceneType::Level), Strings{"LevelA"});
    Step();
    EXPECT_EQ(Loaded(), (Strings{"Main", "LevelA"}));
}

TEST_F(SceneLoaderTest, ClearingTwiceFindsNothingTheSecondTime) {
    loader.LoadScene("UiA", SceneType::UI, SceneLoadingType::Additive, false);
    loader.LoadScene("UiB", SceneType::UI, SceneLoadingType::Additive, false);
    Step();
    loader.ClearScenes(SceneType::UI);
    // The first call empties the list right away, although the frame that removes the scenes has
    // yet to run. The second finds no names, so no scene is asked to unload twice.
    loader.ClearScenes(SceneType::UI);
    EXPECT_TRUE(Listed(SceneType::UI).empty());
    Step();
    EXPECT_EQ(Loaded(), Strings{"Main"});
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0) << "the second clear asked for no unload";
}

TEST_F(SceneLoaderTest, ANameOutsideTheBuildLoadsNothingAndIsNamed) {
    loader.LoadScene("UiA", SceneType::UI, SceneLoadingType::Additive, false);
    // A name that cannot be loaded is not entered in the list; otherwise the ClearScenes below
    // would ask to unload a scene that never came up. The error count covers the whole test, so
    // the message about the name is not logged as an error either.
    loader.LoadScene("NoSuchScene", SceneType::UI, SceneLoadingType::Additive, false);
    EXPECT_EQ(Listed(SceneType::UI), Strings{"UiA"});
    EXPECT_TRUE(capture.Contains("'NoSuchScene'"));
    Step();
    loader.ClearScenes(SceneType::UI);
    Step();
    EXPECT_EQ(Loaded(), Strings{"Main"});
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(SceneLoaderTest, WaitingForTheCleanLoadsOneFrameLater) {
    loader.LoadScene("UiA", SceneType::UI, SceneLoadingType::Override, false);
    Step();
    // The call empties the list and asks for UiA's unload. The first step takes UiA away and lets
    // the routine go on, which lists and requests UiB; the second step brings it up. In between,
    // the list says UiB while the engine has Main alone.
    loader.LoadScene("UiB", SceneType::UI, SceneLoadingType::Override, true);
    EXPECT_TRUE(Listed(SceneType::UI).empty()) << "cleared at once, loaded after a frame";
    Step();
    EXPECT_EQ(Loaded(), Strings{"Main"});
    EXPECT_EQ(Listed(SceneType::UI), Strings{"UiB"});
    Step();
    EXPECT_EQ(Loaded(), (Strings{"Main", "UiB"}));
}

TEST_F(SceneLoaderTest, GetSceneAndMoveToSceneUseTheFirstLoadedSceneOfTheType) {
    engine::Object& object = engine.CreateObject("Traveller");
    // The Ref turns false when its object is destroyed, so it can still be asked after the unload,
    // when the plain reference would dangle.
    const engine::Ref<engine::Object> traveller(object);
    Core::SceneObjectHelper::MoveToScene(object, SceneType::Level);
    EXPECT_EQ(object.GetScene()->Name(), "Main") << "no level scene yet";
    EXPECT_TRUE(capture.Contains("no Level scene"));

    loader.LoadScene("LevelA", SceneType::Level, SceneLoadingType::Override, false);
    // The name is already listed by now, but GetScene returns the scene itself, which is there
    // only after a frame.
    EXPECT_EQ(loader.GetScene(SceneType::Level), nullptr) << "not loaded until the next frame";
    Step();
    ASSERT_NE(loader.GetScene(SceneType::Level), nullptr);
    EXPECT_EQ(loader.GetScene(SceneType::Level)->Name(), "LevelA");
    Core::SceneObjectHelper::MoveToScene(object, SceneType::Level);
    EXPECT_EQ(object.GetScene()->Name(), "LevelA");
    loader.ClearScenes(SceneType::Level);
    Step();
    EXPECT_FALSE(traveller) << "it went with the level";
}

}  // namespace
