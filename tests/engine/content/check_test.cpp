/*
 * Writes small content folders with deliberate mistakes and compares the whole list of lines that
 * CheckContent returns. The types have to be registered and the files written before the call,
 * since the check reads both. The lists are compared exactly, so the wording, the number and the
 * order of the lines are all fixed here, and a change to an error message has to be made in these
 * tests too.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/check.h"
#include "engine/core/engine.h"

using content_test::Probe;
using engine::content::CheckContent;

namespace {

TEST(CheckContent, ReportsEachBrokenFileWithoutRunningCallbacks) {
    engine::content::Registry registry;
    content_test::RegisterTestTypes(registry);
    content_test::TempContent folder;
    folder.Write("build.json", R"({"scenes": [
        {"name": "Good", "path": "scenes/Good.json"},
        {"name": "BadField", "path": "scenes/BadField.json"},
        {"name": "Absent", "path": "scenes/Absent.json"}]})");
    // This scene is valid only if "Ring/Hook" is found inside the prefab it places itself and
    // "Dev" is found among the resources.
    folder.Write("scenes/Good.json", R"({"objects": [{"prefab": "Ring"},
        {"name": "A", "components": [{"type": "Test.Probe", "fields": {"target": "Ring/Hook", "settings": "Dev"}}]}]})");
    folder.Write("scenes/BadField.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Test.Probe", "fields": {"mode": "Fast"}}]}]})");
    folder.Write("prefabs/Ring.json", R"({"name": "Ring", "children": [{"name": "Hook"}]})");
    // No scene uses this prefab and it lies in a subfolder, so it is reported only if the whole
    // prefab folder is searched.
    folder.Write("prefabs/Parts/Broken.json", R"({"name": "P", "components": [{"type": "Test.Gone"}]})");
    folder.Write("resources/Dev.json", R"({"type": "Test.Settings"})");
    folder.Write("resources/Bad.json", R"({"type": "Test.Settings", "fields": {"applicationMode": "Debug"}})");
    // A file that is not JSON adds no line to the result.
    folder.Write("resources/notes.txt", "not content");

    // The counter is static and shared by all tests in the program, so it starts from zero here.
    Probe::awakeCount = 0;
    engine::Engine engine;  // present or not, nothing is loaded into it
    const std::vector<std::string> lines = CheckContent(folder.root, registry);
    // Scenes come first in the order of the build list, then prefabs, then resources.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "scenes/BadField.json: /objects/0/components/0/fields/mode: unknown Test.Mode value 'Fast' "
                         "(valid: Development, Release)",
                         "scenes/Absent.json: file not found",
                         "prefabs/Parts/Broken.json: /components/0/type: unknown component type 'Test.Gone' (known: "
                         "Test.Kicker, Test.Probe, Test.SuperKicker)",
                         "resources/Bad.json: /fields/applicationMode: unknown Test.Mode value 'Debug' (valid: "
                         "Development, Release)",
                     }));
    // Good.json holds a Probe, so running callbacks while checking it would have raised the
    // counter.
    EXPECT_EQ(Probe::awakeCount, 0);
    EXPECT_TRUE(engine.LoadedScenes().empty());

    for (const char* broken : {"scenes/BadField.json", "prefabs/Parts/Broken.json", "resources/Bad.json"})
        std::filesystem::remove(folder.root / broken);
    // The build list has to shrink along with the files, or the entries for the scenes that are
    // gone would be reported as not found.
    folder.Write("build.json", R"({"scenes": [{"name": "Good", "path": "scenes/Good.json"}]})");
    EXPECT_TRUE(CheckContent(folder.root, registry).empty());
}

TEST(CheckContent, ABrokenBuildListIsReportedAndPrefabsAreStillChecked) {
    engine::content::Registry registry;
    content_test::RegisterTestTypes(registry);
    content_test::TempContent folder;
    // The entry has no path, so there is no scene file to open; the fault becomes a line of its
    // own and the check goes on to the prefabs.
    folder.Write("build.json", R"({"scenes": [{"name": "A"}]})");
    folder.Write("prefabs/Bad.json", R"({"name": 5})");
    EXPECT_EQ(CheckContent(folder.root, registry),
              (std::vector<std::string>{
                  "build.json: /scenes/0/path: a scene entry needs a \"path\" string",
                  "prefabs/Bad.json: /name: wrong type: expected the object's name as a string, found number 5",
              }));
}

}  // namespace
