/*
 * Checks the loading of typed data assets from JSON files in a temporary content folder. Tests
 * write files under resources/ and ask for them by a path without that prefix or the .json ending.
 * The "type" string in a file is looked up in the registry, so the test types must be registered
 * before the first load. A failed load gives null and a logged error instead of an exception,
 * which is why the failure tests read a log capture.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

using content_test::Misplaced;
using content_test::Mode;
using content_test::Settings;

namespace {

// Members are built in declaration order, so the folder and the registry exist before the
// resources object that takes them. Log printing is switched back on in the destructor because the
// switch outlives the fixture.
struct ResourcesTest : ::testing::Test {
    ResourcesTest() {
        content_test::RegisterTestTypes(registry);
        engine::log::SetPrinting(false);
    }
    ~ResourcesTest() override { engine::log::SetPrinting(true); }

    content_test::TempContent folder;
    engine::content::Registry registry;
    engine::content::Resources resources{folder.root, registry};
};

TEST_F(ResourcesTest, AssetLoadsByResourcePathOnceAndIsCached) {
    folder.Write("resources/SceneManagementData/MainSettings.json", R"({"type": "Test.Settings", "fields": {
        "saveVersion": "7", "applicationMode": "Release", "tags": ["a", "b"], "fallback": "Base"}})");
    folder.Write("resources/Base.json", R"({"type": "Test.Settings"})");

    const Settings* settings = resources.Load<Settings>("SceneManagementData/MainSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->saveVersion, "7");
    EXPECT_EQ(settings->applicationMode, Mode::Release);
    EXPECT_EQ(settings->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(settings->ResourcePath(), "SceneManagementData/MainSettings");
    ASSERT_NE(settings->fallback, nullptr);
    EXPECT_EQ(settings->fallback->saveVersion, "0");  // fields not given keep their defaults
    // Equal pointers show that an asset reached through a field and one loaded by its path are the
    // same object.
    EXPECT_EQ(settings->fallback, resources.Load<Settings>("Base"));

    // A second load reads nothing: the file may even be gone.
    std::filesystem::remove(folder.root / "resources/SceneManagementData/MainSettings.json");
    EXPECT_EQ(resources.Load<Settings>("SceneManagementData/MainSettings"), settings);
    // One is MainSettings, the other is Base, which was loaded on the way to fill "fallback".
    EXPECT_EQ(resources.CachedCount(), 2u);
}

TEST_F(ResourcesTest, MissingBrokenOrRefusedAssetsAreAbsentWithAnErrorNamingFileAndProblem) {
    folder.Write("resources/Broken.json", R"({"type": "Test.Settings", "fields": {"saveVersion": 3}})");
    folder.Write("resources/Untyped.json", R"({"type": "Test.Nope"})");
    // LoopA leads to LoopB, and the way back to LoopA is met while reading LoopB, so the error
    // names LoopB.json although LoopA was asked for.
    folder.Write("resources/LoopA.json", R"({"type": "Test.Settings", "fields": {"fallback": "LoopB"}})");
    folder.Write("resources/LoopB.json", R"({"type": "Test.Settings", "fields": {"fallback": "LoopA"}})");
    folder.Write("resources/Holder.json", R"({"type": "Test.Misplaced", "fields": {"owner": "Root/Child"}})");
    // This file lies beside the temporary folder, not in it, so the test removes it itself at the
    // end.
    const auto outside = folder.root.parent_path() / (folder.root.filename().string() + "_outside.json");
    std::ofstream(outside) << R"({"type": "Test.Settings"})";
    std::filesystem::create_symlink(outside, folder.root / "resources/Linked.json");

    struct Case {
        const char* path;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"Missing", {"resources/Missing.json", "file not found"}},
        {"Broken", {"resources/Broken.json", "/fields/saveVersion", "expected string, found number 3"}},
        {"Untyped",
         {"resources/Untyped.json", "/type", "unknown asset type 'Test.Nope' (known: Test.Misplaced, Test.Settings)"}},
        {"LoopA", {"resources/LoopB.json", "/fields/fallback", "resource 'LoopA' refers back to itself"}},
        {"Holder", {"resources/Holder.json", "/fields/owner", "a data asset cannot refer to scene objects"}},
        {"Linked", {"resources/Linked.json", "outside the content folder"}},
        {"../secret", {"'..' would leave the content folder"}},
        {"/etc/passwd", {"absolute paths are not allowed"}},
        {"a\\b", {"backslashes are not allowed"}},
        {"a//b", {"empty path segments"}},
        {"", {"the path is empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::log::Capture capture;
        EXPECT_EQ(resources.TryLoad(c.path), nullptr);
        // One error per load, even for LoopA, where two files are involved. The assert also guards
        // Texts()[0] below.
        ASSERT_EQ(capture.Count(engine::log::Level::Error), 1);
        for (const std::string& fragment : c.fragments) EXPECT_TRUE(capture.Contains(fragment)) << capture.Texts()[0];
    }
    // LoopB was read on behalf of LoopA, and it must not stay cached either.
    EXPECT_EQ(resources.CachedCount(), 0u);
    std::filesystem::remove(outside);
}

TEST_F(ResourcesTest, LoadOfTheWrongTypeIsAbsent) {
    folder.Write("resources/Settings.json", R"({"type": "Test.Settings"})");
    engine::log::Capture capture;
    EXPECT_EQ(resources.Load<Misplaced>("Settings"), nullptr);
    EXPECT_TRUE(capture.Contains("Resource 'Settings' is a Test.Settings, not a Test.Misplaced"));
    // The mismatch concerns only the requested type, so the same path still loads as what it is.
    EXPECT_NE(resources.Load<Settings>("Settings"), nullptr);
}

}  // namespace
