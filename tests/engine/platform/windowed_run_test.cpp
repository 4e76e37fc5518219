// The program's window options and its screenshot run, on a small content folder of its own.
// (Here beside the window tests because it needs the same GL context rules as they do.)

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/run.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Tests the command line on its own and then a whole run from a temporary content folder to a PNG
// on disk. Parse puts a program name in front of the given arguments, as a real argv has, and the
// result holds either options or an early exit with a code and text. The screenshot tests share a
// fixture that writes the content and fills the options except for the picture's path, which each
// test sets before it runs the program and reads its stderr. A window that cannot open is a
// failure unless PH_NO_GL is 1, which skips the test.
std::variant<app::Options, app::EarlyExit> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "pillowhop");
    return app::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(WindowOptions, ReadAndRefusedWithOneLine) {
    auto good = Parse({"--fullscreen", "--width", "1280", "--height", "720", "--screenshot", "a.png", "--at", "2.5"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(good));
    const auto& o = std::get<app::Options>(good);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.screenshotAt, 2.5);
    const auto defaults = std::get<app::Options>(Parse({}));
    EXPECT_EQ(defaults.width, 720);
    EXPECT_EQ(defaults.height, 1280);
    // Unset by default, so a run without --render-scale can be told from one that gives it.
    EXPECT_FALSE(defaults.renderScale);
    EXPECT_EQ(std::get<app::Options>(Parse({"--render-scale", "0.5"})).renderScale, 0.5f);

    // Each row pairs arguments with a part of the message they must give. nan is listed beside the
    // plain range errors because it compares false with both bounds, so a check for below 0.25 or
    // above 1 would let it through.
    const std::vector<std::pair<std::vector<const char*>, const char*>> bad = {
        {{"--width", "0"}, "a width from 1 to 16384"},
        {{"--height", "tall"}, "a height from 1 to 16384"},
        {{"--screenshot", "a.png"}, "go together"},
        {{"--at", "1"}, "go together"},
        {{"--screenshot", "a.png", "--at", "-1"}, "from 0 to 1e9"},
        {{"--screenshot", "a.png", "--at", "inf"}, "from 0 to 1e9"},
        {{"--width", "1e308"}, "a width from 1 to 16384"},
        {{"--headless", "--screenshot", "a.png", "--at", "1"}, "need the window"},
        {{"--headless", "--width", "720"}, "need the window"},
        {{"--render-scale", "0"}, "a fraction from 0.25 to 1"},
        {{"--render-scale", "1.5"}, "a fraction from 0.25 to 1"},
        {{"--render-scale", "nan"}, "a fraction from 0.25 to 1"},
        {{"--headless", "--render-scale", "0.5"}, "need the window"},
    };
    for (const auto& [args, message] : bad) {
        auto result = Parse(args);
        ASSERT_TRUE(std::holds_alternative<app::EarlyExit>(result)) << args[0];
        const auto& exit = std::get<app::EarlyExit>(result);
        // 2 marks bad arguments, apart from the 1 of a picture that cannot be written.
        EXPECT_EQ(exit.code, 2);
        EXPECT_NE(exit.text.find(message), std::string::npos) << exit.text;
        EXPECT_EQ(exit.text.find('\n'), std::string::npos) << exit.text;
    }
}

class ScreenshotRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetPrinting(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        fs::create_directories(root / "content/scenes");
        // The unnamed stream closes at the end of the statement, so the file is whole before the
        // run reads it.
        std::ofstream(root / "content/build.json") << R"({"scenes": [{"name": "Shot", "path": "scenes/Shot.json"}]})";
        // A green cube straight ahead on a solid blue background.
        std::ofstream(root / "content/scenes/Shot.json") << R"({"objects": [
          {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
            {"type": "Engine.Camera", "fields": {"clearMode": "SolidColor", "backgroundColor": [0, 0, 1]}}]},
          {"name": "Cube", "components": [{"type": "Engine.MeshRenderer", "fields":
            {"color": [0, 0, 0], "emission": true, "emissionColor": [0, 1, 0]}}]}
        ]})";
        options.contentDir = (root / "content").string();
        options.dataDir = (root / "data").string();
        // Unlike the defaults of 720 by 1280, so the picture's size shows that the options took
        // effect.
        options.width = 160;
        options.height = 120;
        options.screenshotAt = 0.5;
    }
    void TearDown() override { engine::log::SetPrinting(true); }

    const test_support::TempFolder folder{"window-run"};
    // Refers into folder, which therefore has to be declared first.
    const fs::path& root = folder.path;
    app::Options options;
};

TEST_F(ScreenshotRun, WritesThePictureAtTheGivenTimeAndExitsZero) {
    options.screenshot = (root / "shot.png").string();
    testing::internal::CaptureStderr();
    const int code = app::RunWindowed(options);
    const std::string errors = testing::internal::GetCapturedStderr();
    if (code != 0 && errors.find("cannot open the window") != std::string::npos) {
        const char* noGl = std::getenv("PH_NO_GL");
        if (noGl && std::string(noGl) == "1") GTEST_SKIP() << errors;
    }
    ASSERT_EQ(code, 0) << errors;
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, so a pixel's index is multiplied by 4: (2, 2)
    // in a picture 160 wide starts at byte 1288.
    stbi_uc* pixels = stbi_load(options.screenshot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << options.screenshot;
    auto at = [&](int x, int y) {
        return std::array<int, 3>{pixels[(y * w + x) * 4], pixels[(y * w + x) * 4 + 1], pixels[(y * w + x) * 4 + 2]};
    };
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    // The cube's base colour is black and its green is emission, so lighting has no part in the
    // result and exact values can be expected.
    EXPECT_EQ(at(w / 2, h / 2), (std::array<int, 3>{0, 255, 0})) << "the cube in the middle";
    EXPECT_EQ(at(2, 2), (std::array<int, 3>{0, 0, 255})) << "the background in the corner";
    stbi_image_free(pixels);
}

TEST_F(ScreenshotRun, AFileThatCannotBeWrittenIsNamedAndExitsOne) {
    options.screenshot = (root / "no/such/folder/shot.png").string();
    testing::internal::CaptureStderr();
    const int code = app::RunWindowed(options);
    const std::string errors = testing::internal::GetCapturedStderr();
    // The exit code is no help here, since the test expects a failure anyway; the message alone
    // decides about skipping.
    if (errors.find("cannot open the window") != std::string::npos) {
        const char* noGl = std::getenv("PH_NO_GL");
        if (noGl && std::string(noGl) == "1") GTEST_SKIP() << errors;
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find("cannot write " + options.screenshot), std::string::npos) << errors;
}

}  // namespace
