// The real game drawn by Mesa's software renderer in a 720x1280 window: the start, a moment in
// flight, the fail screen and the win screen of the test level, each checked for a real picture (many colours, no
// colour over most of it) and for the figure drawn where the main camera projects its hips.
// PH_SHOT_DIR=<folder> keeps the pictures there to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/scene_lookup.h"
#include "tests/e2e/window_game.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

using e2e::LooksLitFrom;
using e2e::Near;
using e2e::Picture;
using e2e::Rgb;

class TestLevelPicture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetPrinting(false);
        setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
        root = fs::temp_directory_path() / ("pillowhop-shots-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        if (const char* dir = std::getenv("PH_SHOT_DIR"); dir && *dir) keep = dir;
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(root);
        engine::log::SetPrinting(true);
    }

    // False (with the test skipped or failed) when no GL context can be made.
    bool Start(engine::input::TapScript script = {}, bool loadingScreen = false) {
        try {
            // The test level, started by name (it is not the catalogue's first); the loading screen
            // is the first run's.
            game = std::make_unique<e2e::WindowGame>(kContent, root / "data", kWidth, kHeight, std::move(script),
                                                     e2e::kSeed, loadingScreen, loadingScreen ? "" : "TestLevel");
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

    // Runs to `seconds` and draws that frame into a picture.
    Picture Shoot(double seconds, const std::string& name) {
        game->RunTo(seconds - e2e::WindowGame::kFrame);
        const fs::path file = (keep.empty() ? root : fs::path(keep)) / (name + ".png");
        game->render->RequestScreenshot(file);
        game->Frame();
        EXPECT_TRUE(game->render->ScreenshotTaken()) << game->render->LastScreenshotError();
        return e2e::LoadPicture(file);
    }

    static void ExpectAPicture(const Picture& picture) {
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const auto histogram = picture.Histogram();
        int largest = 0;
        for (const auto& [colour, count] : histogram) largest = std::max(largest, count);
        EXPECT_GE(histogram.size(), 40u) << "too few distinct colours for a scene";
        EXPECT_LT(largest, static_cast<int>(picture.pixels.size() * 6 / 10)) << "one colour covers most of the picture";
    }

    // The current figure's hips, projected by the main camera, show the hips' own material.
    void ExpectTheFigureAtItsHips(const Picture& picture) {
        ASSERT_FALSE(Core::PlayManager::IsNull());
        Core::Player* figure = Core::PlayManager::Instance().player.Get();
        ASSERT_NE(figure, nullptr);
        engine::Object* hips = figure->hipsRigidBody ? &figure->hipsRigidBody->Owner() : nullptr;
        ASSERT_NE(hips, nullptr);
        auto* look = hips->GetComponentInChildren<engine::render::MeshRenderer>();
        ASSERT_NE(look, nullptr) << "the hips carry a mesh";
        engine::render::Camera* camera = engine::render::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const engine::Vec3 at = camera->WorldToScreenPoint(hips->Position());
        ASSERT_GT(at.z, 0.0f) << "the hips are in front of the camera";
        ASSERT_TRUE(at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kHeight) << at.x << ", " << at.y;
        const engine::Vec4 material = look->color;
        int matching = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (LooksLitFrom(picture.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy), material))
                    ++matching;
        const Rgb centre = picture.At(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GE(matching, 13) << "of the 25 pixels about the hips at (" << at.x << ", " << at.y << "), centre ("
                                << centre[0] << ", " << centre[1] << ", " << centre[2] << ")";
    }

    fs::path root;
    std::string keep;
    bool skipped = false;
    std::unique_ptr<e2e::WindowGame> game;
};

TEST_F(TestLevelPicture, AtTwoSecondsTheFigureSitsOnItsPillowUnderTheStartScreen) {
    if (!Start()) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    const Picture picture = Shoot(2.0, "start");
    ExpectAPicture(picture);
    ExpectTheFigureAtItsHips(picture);
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::WaitToStart);
}

TEST_F(TestLevelPicture, InFlightTheCameraKeepsTheFigureInViewAndTheFailScreenFollowsTheDeath) {
    if (!Start(engine::input::LoadTapScript(kContent / "scripts" / "TestLevel.die.taps"))) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    for (const double seconds : {3.5, 6.0, 8.4}) {
        SCOPED_TRACE(seconds);
        const Picture picture = Shoot(seconds, "flight-" + std::to_string(static_cast<int>(seconds * 10)));
        ExpectAPicture(picture);
        ExpectTheFigureAtItsHips(picture);
    }
    const Picture fail = Shoot(12.5, "fail");
    ExpectAPicture(fail);
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::Failed);
    // The fail panel in the middle of the screen, the green retry button near its foot.
    EXPECT_TRUE(LooksLitFrom(fail.At(kWidth / 2, kHeight / 2 + 200), {1.0f, 0.973f, 0.933f, 1.0f}));
}

// The centre of a user-interface object's rectangle in window pixels, y up.
std::pair<int, int> CentreOf(engine::Object& object) {
    const engine::ui::Rect rect = object.GetComponent<engine::ui::RectTransform>()->ScreenRect();
    const engine::Vec2 centre = rect.Center();
    return {static_cast<int>(centre.x), static_cast<int>(centre.y)};
}

TEST_F(TestLevelPicture, TheLoadingScreenShowsItsPanelAndAFillingBarBeforeTheLevel) {
    if (!Start({}, /*loadingScreen=*/true)) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    const Picture loading = Shoot(0.3, "loading");
    ASSERT_EQ(loading.width, kWidth);
    engine::Object* panel = e2e::FindObject(game->engine, "LoadingScreenCore", "Canvas/LoadingPanel");
    engine::Object* bar = e2e::FindObject(game->engine, "LoadingScreenCore", "Canvas/LoadingPanel/Bar");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(Core::PlayManager::IsNull()) << "no level is loaded behind the panel yet";
    // The navy panel over the whole window; two thirds of the way to full, the yellow fill has
    // passed the bar's middle and not reached its right end.
    EXPECT_TRUE(Near(loading.At(5, 5), {27, 42, 74}));
    EXPECT_TRUE(Near(loading.At(kWidth - 5, kHeight - 5), {27, 42, 74}));
    const engine::ui::Rect track = bar->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    const int y = static_cast<int>(track.Center().y);
    const Rgb yellow{255, 210, 90};
    EXPECT_TRUE(Near(loading.At(static_cast<int>(track.min.x) + 20, y), yellow, 16));
    EXPECT_TRUE(Near(loading.At(static_cast<int>(track.Center().x), y), yellow, 16));
    EXPECT_FALSE(Near(loading.At(static_cast<int>(track.max.x) - 12, y), yellow, 40));
}

TEST_F(TestLevelPicture, TheStartScreenHasTheHandDemonstratingATapOverItsInstruction) {
    if (!Start()) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    // Mid-press of the hand's tap, the ripple spreading under its finger.
    const Picture start = Shoot(2.05, "start-hand");
    ExpectAPicture(start);
    engine::Object* palm = e2e::FindObject(game->engine, "GameUI", "Canvas/HandGuide/Hand/Body/Palm");
    engine::Object* text = e2e::FindObject(game->engine, "GameUI", "Canvas/HandGuide/Instruction/Text");
    ASSERT_NE(palm, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(palm->ActiveInHierarchy());
    ASSERT_TRUE(text->ActiveInHierarchy());
    const auto [px, py] = CentreOf(*palm);
    EXPECT_TRUE(Near(start.At(px, py), {255, 255, 255}, 6)) << "the white palm at " << px << ", " << py;
    const auto [tx, ty] = CentreOf(*text);
    // The instruction's letters: white glyphs with their dark outline somewhere along its middle row.
    int white = 0, ink = 0;
    for (int x = tx - 200; x <= tx + 200; ++x) {
        const Rgb p = start.At(x, ty);
        white += Near(p, {255, 255, 255}, 20);
        ink += Near(p, {27, 42, 74}, 30);
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(ink, 10) << "the outline";
}

TEST_F(TestLevelPicture, TheWinningRunEndsOnTheWinScreenWithConfettiOverTheFinish) {
    if (!Start(engine::input::LoadTapScript(kContent / "scripts" / "TestLevel.taps"))) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    // Later than the win itself by the win's brief slow motion.
    const Picture win = Shoot(17.0, "win");
    ExpectAPicture(win);
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::Completed);
    // The cream panel, the pink title ribbon across its top edge, the bonus scale's zones from the
    // red edge to the green centre, and the green bonus button below it.
    EXPECT_TRUE(Near(win.At(100, 640), {255, 248, 238}));
    EXPECT_TRUE(Near(win.At(45, 1030), {255, 62, 165}));
    const std::pair<int, Rgb> zones[] = {
        {122, {242, 84, 91}}, {185, {255, 154, 60}}, {255, {255, 217, 61}}, {330, {52, 199, 123}}};
    for (const auto& [x, colour] : zones) {
        const Rgb p = win.At(x, 718);
        EXPECT_TRUE(Near(p, colour)) << "zone at x " << x << ": " << p[0] << ", " << p[1] << ", " << p[2];
    }
    EXPECT_TRUE(Near(win.At(165, 545), {52, 199, 123}));
    // Confetti of several colours above the panel, where the sky would be a smooth gradient.
    std::set<int> hues;
    for (int y = 1090; y < kHeight - 40; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            const Rgb p = win.At(x, y);
            const int top = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            if (top - low > 90) hues.insert((p[0] > 150) << 2 | (p[1] > 150) << 1 | (p[2] > 150));
        }
    EXPECT_GE(hues.size(), 3u) << "strongly coloured confetti of at least three colours";
}

}  // namespace
