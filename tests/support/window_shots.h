#pragma once
// The fixture of the tests that play the game in a real window and look at its pictures: the
// offscreen driver unless one is set, a data folder of the test's own, the game started in a window
// (skipped with PH_NO_GL=1 where no GL context can be made) and a frame drawn into a picture.
// PH_SHOT_DIR=<folder> keeps the pictures there to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/tap_script.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/window_game.h"
#include "tests/support/temp_folder.h"

namespace test_support {

class WindowShotsTest : public ::testing::Test {
protected:
    inline static const std::filesystem::path kContent = std::filesystem::path(PH_SOURCE_DIR) / "content";

    void SetUp() override {
        engine::log::SetPrinting(false);
        setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
        if (const char* dir = std::getenv("PH_SHOT_DIR"); dir && *dir) keep = dir;
    }
    void TearDown() override {
        game.reset();
        engine::log::SetPrinting(true);
    }

    // False (with the test skipped or failed) when no GL context can be made.
    bool StartGame(int width, int height, engine::input::TapScript script, bool loadingScreen,
                   const std::string& level) {
        try {
            game.reset();
            game = std::make_unique<e2e::WindowGame>(kContent, root / "data", width, height, std::move(script),
                                                     e2e::kSeed, loadingScreen, level);
        } catch (const std::exception& e) {
            const char* noGl = std::getenv("PH_NO_GL");
            if (noGl && std::string(noGl) == "1") {
                skipped = true;
                return false;
            }
            ADD_FAILURE() << "no OpenGL 3.3 context could be made (" << e.what()
                          << "). Install Mesa or set PH_NO_GL=1 to skip the window tests.";
            return false;
        }
        return true;
    }

    // Draws the next frame into a picture.
    e2e::Picture Shoot(const std::string& name) {
        const std::filesystem::path file = (keep.empty() ? root : std::filesystem::path(keep)) / (name + ".png");
        game->render->RequestScreenshot(file);
        game->Frame();
        EXPECT_TRUE(game->render->ScreenshotTaken()) << game->render->LastScreenshotError();
        return e2e::LoadPicture(file);
    }

    const TempFolder folder{"shots"};
    const std::filesystem::path& root = folder.path;
    std::string keep;
    bool skipped = false;
    std::unique_ptr<e2e::WindowGame> game;
};

}  // namespace test_support
