// The program as a whole: its command line, the content check and headless runs on content/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/run.h"
#include "engine/content/check.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "game/registration.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Calls the program's entry functions in process instead of starting a binary. Command lines go
// through app::ParseOptions, which gives either filled Options or an EarlyExit with a code and a
// text; the content and run tests fill Options by hand and check the returned exit code. The codes
// expected here are 0 for success, 1 for content with problems and 2 for options or input that
// stop a run. Tests that write files do so under a temporary folder, so the real content is only
// read.
const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";

// Puts a program name in slot 0, as argv has it, so the first real argument lands at index 1. The
// array has no null pointer after its last entry, so the parser must go by the count.
std::variant<app::Options, app::EarlyExit> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "pillowhop");
    return app::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, WrongOptionsAndValuesExitWithCodeTwoAndOneLine) {
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--frames", "0"},
        {"--headless", "--seed", "abc"},
        {"--headless", "--seconds", "1", "--frames", "5"},
        {"--seconds", "3"},      // needs --headless
        {"--script", "a.taps"},  // plays a headless run or a screenshot, not the live window
        {"--content", "/no/such/folder"},
        {"--headless", "--data-dir", ""},
    };
    for (const auto& args : cases) {
        auto result = Parse(args);
        // An ASSERT, because std::get below would throw on the other alternative; it also ends the
        // test at the first accepted case.
        ASSERT_TRUE(std::holds_alternative<app::EarlyExit>(result)) << args[0];
        const auto& exit = std::get<app::EarlyExit>(result);
        EXPECT_EQ(exit.code, 2) << exit.text;
        EXPECT_EQ(exit.text.find('\n'), std::string::npos) << exit.text;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(exit.text.rfind("pillowhop: ", 0), 0u) << exit.text;
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    auto result = Parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<app::EarlyExit>(result));
    const auto& exit = std::get<app::EarlyExit>(result);
    EXPECT_EQ(exit.code, 0);
    for (const char* option : {"--headless", "--seconds", "--frames", "--script", "--data-dir", "--scene", "--seed",
                               "--check-content", "--content"})
        EXPECT_NE(exit.text.find(option), std::string::npos) << option;
}

TEST(CommandLine, GoodOptionsAreRead) {
    auto result = Parse({"--headless", "--seconds", "2.5", "--seed", "7", "--scene", "FirstScene"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(result));
    const auto& o = std::get<app::Options>(result);
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.scene, "FirstScene");
}

// The same --script that is refused alone above is accepted once --screenshot goes with it.
TEST(CommandLine, AScriptCanPlayAScreenshotInTheWindow) {
    auto result = Parse({"--script", "a.taps", "--screenshot", "shot.png", "--at", "2"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(result));
    EXPECT_EQ(std::get<app::Options>(result).script, "a.taps");
}

TEST(ContentCheck, TheRealContentHasNoProblems) {
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    // Compared with an empty list rather than by size, so a failure prints the problems
    // themselves.
    EXPECT_EQ(engine::content::CheckContent(kContent, registry), std::vector<std::string>{});
}

TEST(ContentCheck, ABrokenCopyOfTheContentIsReportedByFile) {
    const test_support::TempFolder scratch("content");
    const fs::path copy = scratch.path / "content";
    fs::copy(kContent, copy, fs::copy_options::recursive);
    {
        // Opening truncates the copied scene, and the block's end closes the stream, so the check
        // below reads the complete new text.
        std::ofstream broken(copy / "scenes" / "FirstScene.json");
        // Well-formed JSON whose one fault is an unregistered component type, hence exactly one
        // problem below.
        broken << R"({"objects": [{"name": "M", "components": [{"type": "Core.NoSuchThing"}]}]})";
    }
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    const auto problems = engine::content::CheckContent(copy, registry);
    app::Options options;
    options.contentDir = copy.string();
    const int code = app::CheckContent(options);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("scenes/FirstScene.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("Core.NoSuchThing"), std::string::npos) << problems[0];
    EXPECT_EQ(code, 1);
}

TEST(HeadlessRun, PlaysTheFirstSceneOfTheContentAndExitsZero) {
    // Made before the run so that it catches the run's messages.
    engine::log::Capture capture;
    app::Options options;
    options.headless = true;
    // 10 seconds at 60 frames a second give the 600 frames looked for below.
    options.seconds = 10;
    const test_support::TempFolder scratch("data");
    options.dataDir = (scratch.path / "data").string();
    EXPECT_EQ(app::RunHeadless(options), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
    EXPECT_TRUE(capture.Contains("Headless run ended after 600 frames"));
}

TEST(HeadlessRun, AnUnknownSceneOrABrokenScriptStopsBeforeRunning) {
    app::Options options;
    options.headless = true;
    options.frames = 1;
    options.scene = "NoSuchScene";
    EXPECT_EQ(app::RunHeadless(options), 2);
    // Without this the unknown scene could still cause the second exit code 2, hiding whether the
    // script was refused.
    options.scene.clear();
    const test_support::TempFolder scratch("script");
    const fs::path script = scratch.path / "run.taps";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the run reads it.
    std::ofstream(script) << "0.5 tap 10 10\n0.2 tap 10 10\n";
    options.script = script.string();
    EXPECT_EQ(app::RunHeadless(options), 2);
}

}  // namespace
