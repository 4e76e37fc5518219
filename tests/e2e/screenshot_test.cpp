// The real game drawn by Mesa's software renderer in a 720x1280 window: the start, a moment in
// flight, the fail screen and the win screen of the test level, each checked for a real picture (many colours, no
// colour over most of it) and for the figure drawn where the main camera projects its hips.
// PH_SHOT_DIR=<folder> keeps the pictures there to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/behaviours/collectables.h"
#include "game/gameplay/apparatus.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/ui/feedback.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/scene_lookup.h"
#include "tests/e2e/window_game.h"
#include "tests/support/window_shots.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

using e2e::LooksLitFrom;
using e2e::Near;
using e2e::Picture;
using e2e::Rgb;

class TestLevelPicture : public test_support::WindowShotsTest {
protected:
    // The test level, started by name (it is not the catalogue's first); the loading screen is the
    // first run's.
    bool Start(engine::input::TapScript script = {}, bool loadingScreen = false, int width = kWidth,
               int height = kHeight, const std::string& level = "TestLevel") {
        return StartGame(width, height, std::move(script), loadingScreen, loadingScreen ? "" : level);
    }

    // Runs to `seconds` and draws that frame into a picture.
    using WindowShotsTest::Shoot;
    Picture Shoot(double seconds, const std::string& name) {
        game->RunTo(seconds - e2e::WindowGame::kFrame);
        return Shoot(name);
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

// The window shapes the screens are laid out for: tall and narrow phones, a short window, landscape.
constexpr std::pair<int, int> kShapes[] = {{720, 1280}, {390, 844}, {720, 600}, {1920, 1080}};

engine::ui::Rect RectOf(engine::Engine& engine, const std::string& path) {
    engine::Object* object = e2e::FindObject(engine, "GameUI", path);
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {};
    return object->GetComponent<engine::ui::RectTransform>()->ScreenRect();
}

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Describe(const engine::ui::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.min.x)) + ", " + std::to_string(static_cast<int>(r.min.y)) + ")-(" +
           std::to_string(static_cast<int>(r.max.x)) + ", " + std::to_string(static_cast<int>(r.max.y)) + ")";
}

// The screen box of every mesh under `object` that the main camera shows, joined; empty when none.
engine::ui::Rect OnScreen(engine::Object& object, engine::Vec2 screen) {
    engine::render::Camera* camera = engine::render::Camera::Main();
    engine::ui::Rect box{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
    if (!camera) return {};
    std::vector<engine::render::MeshRenderer*> looks;
    object.GetComponentsInChildren(looks);
    for (auto* look : looks) {
        const auto mesh = look->GetMesh();
        if (!mesh) continue;
        const engine::Vec3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            const engine::Vec3 at =
                camera->WorldToScreenPoint(engine::Vec3(look->Owner().LocalToWorld() * engine::Vec4(local, 1.0f)));
            if (at.z <= 0.0f) continue;
            box.min = glm::min(box.min, engine::Vec2(at));
            box.max = glm::max(box.max, engine::Vec2(at));
        }
    }
    box.min = glm::max(box.min, engine::Vec2(0.0f));
    box.max = glm::min(box.max, screen);
    return box.min.x < box.max.x && box.min.y < box.max.y ? box : engine::ui::Rect{};
}

TEST_F(TestLevelPicture, TheStartTitleBlockLeavesEveryLevelsRingsAndCoinsInSightInEveryWindowShape) {
    for (const auto& [width, height] : kShapes) {
        for (const std::string& level : e2e::Catalogue()) {
            SCOPED_TRACE(level + " at " + std::to_string(width) + "x" + std::to_string(height));
            if (!Start({}, false, width, height, level)) {
                if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
                return;
            }
            game->RunTo(1.0);
            ASSERT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::WaitToStart);
            const engine::Vec2 screen(static_cast<float>(width), static_cast<float>(height));
            std::vector<std::pair<std::string, engine::ui::Rect>> pieces;
            for (auto* ring : game->engine.FindComponents<Core::RingRope>())
                pieces.emplace_back(ring->Owner().Name(), OnScreen(ring->Owner(), screen));
            for (auto* coin : game->engine.FindComponents<Core::CoinCollectable>())
                pieces.emplace_back(coin->Owner().Name(), OnScreen(coin->Owner(), screen));
            int seen = 0;
            for (const char* part : {"Title", "Tagline", "LevelBadge"}) {
                engine::ui::Rect block = RectOf(game->engine, std::string("Canvas/StartScreen/") + part);
                // A text covers its letters' width, centred in its box.
                engine::Object* object =
                    e2e::FindObject(game->engine, "GameUI", std::string("Canvas/StartScreen/") + part);
                if (auto* letters = object->GetComponent<engine::ui::RichText>()) {
                    const float perUnit = block.Size().x / object->GetComponent<engine::ui::RectTransform>()->Size().x;
                    const float half = 0.5f * letters->PreferredSize().x * perUnit;
                    block.min.x = std::max(block.min.x, block.Center().x - half);
                    block.max.x = std::min(block.max.x, block.Center().x + half);
                }
                for (const auto& [name, box] : pieces) {
                    if (box.Size().x <= 0.0f) continue;
                    ++seen;
                    EXPECT_FALSE(Overlap(block, box))
                        << part << " " << Describe(block) << " covers " << name << " " << Describe(box);
                }
            }
            EXPECT_GT(seen, 0) << "no ring or coin in the opening view";
        }
    }
}

TEST_F(TestLevelPicture, TheStartScreensLevelPlateHidesTheWorldBehindIt) {
    if (!Start({}, false, 390, 844, "Level1")) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    const Picture start = Shoot(1.0, "start-plate");
    const engine::ui::Rect plate = RectOf(game->engine, "Canvas/StartScreen/LevelBadge");
    // Left of the label, at the plate's middle row: the plate's navy whatever is behind it.
    const int y = static_cast<int>(plate.Center().y);
    for (const float share : {0.08f, 0.12f, 0.88f, 0.92f}) {
        const int x = static_cast<int>(plate.min.x + share * plate.Size().x);
        const Rgb p = start.At(x, y);
        EXPECT_TRUE(Near(p, {28, 41, 74}, 24))
            << "at " << x << ", " << y << ": " << p[0] << ", " << p[1] << ", " << p[2];
    }
}

TEST_F(TestLevelPicture, APraiseWordShowsInFullOverACoinRightBehindItFromItsFirstFrames) {
    if (!Start(engine::input::LoadTapScript(kContent / "scripts" / "TestLevel.taps"))) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    game->RunTo(3.0);
    ASSERT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::Playing);
    engine::Object* praise = e2e::FindObject(game->engine, "GameUI", "Canvas/GamePlayScreen/Praise");
    ASSERT_NE(praise, nullptr);
    ASSERT_TRUE(praise->ActiveInHierarchy());
    auto* text = praise->GetComponent<engine::ui::Text>();
    const engine::Vec2 centre = praise->GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
    // A coin of the level moved onto the camera's ray through the word's middle, close to the camera.
    const auto coins = game->engine.FindComponents<Core::CoinCollectable>();
    ASSERT_FALSE(coins.empty());
    engine::Object& coin = coins.back()->Owner();
    const engine::render::Camera* camera = engine::render::Camera::Main();
    ASSERT_NE(camera, nullptr);
    coin.SetPosition(camera->ScreenToWorldPoint(engine::Vec3(centre, 4.0f)));
    game->Frame();
    const engine::ui::Rect box = OnScreen(coin, game->engine.ScreenSize());
    ASSERT_GT(box.Size().x, 10.0f) << "the coin is in view";
    ASSERT_TRUE(box.min.x < centre.x && centre.x < box.max.x && box.min.y < centre.y && centre.y < box.max.y);

    ASSERT_FALSE(Core::FeedBackManager::IsNull());
    Core::FeedBackManager::Instance().ShowAndHideText(Core::FeedbackType::Good, 1.0f);
    const Rgb letters{static_cast<int>(text->color.x * 255.0f + 0.5f), static_cast<int>(text->color.y * 255.0f + 0.5f),
                      static_cast<int>(text->color.z * 255.0f + 0.5f)};
    // A few frames into the word's appearance, and in its hold: over the coin, the pixels are the
    // word's letters or their outline, never a mix with the coin behind.
    for (const int frames : {8, 24}) {
        SCOPED_TRACE(frames);
        const Picture picture =
            Shoot(game->Time() + frames * e2e::WindowGame::kFrame, "praise-" + std::to_string(frames));
        int word = 0, total = 0;
        // Where the coin and the word's middle third of letters meet.
        const engine::ui::Rect word3 = praise->GetComponent<engine::ui::RectTransform>()->ScreenRect();
        const float third = word3.Size().y / 3.0f;
        const int x0 = static_cast<int>(std::max(box.min.x, centre.x - 40.0f));
        const int x1 = static_cast<int>(std::min(box.max.x, centre.x + 40.0f));
        const int y0 = static_cast<int>(std::max(box.min.y, word3.min.y + third));
        const int y1 = static_cast<int>(std::min(box.max.y, word3.max.y - third));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = picture.At(x, y);
                ++total;
                word += Near(p, letters, 24) || Near(p, {27, 42, 74}, 24);
            }
        EXPECT_GT(word, total / 6) << word << " of " << total << " pixels over the coin are the word's";
    }
}

TEST_F(TestLevelPicture, TheBonusPointerSweepsTheScaleWithoutCoveringAZoneLabelOrTheWallet) {
    // The winning taps without the one on the win screen, so the pointer sweeps on undisturbed.
    engine::input::TapScript taps = engine::input::LoadTapScript(kContent / "scripts" / "TestLevel.taps");
    std::erase_if(taps.actions, [](const engine::input::ScriptAction& a) { return a.from.value.y < 0.45f; });
    if (!Start(std::move(taps), false, 390, 844)) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    game->RunTo(17.0);
    ASSERT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::Completed);
    const std::string rewards = "Canvas/WinScreen/Panel/Rewards/";
    std::vector<std::pair<std::string, engine::ui::Rect>> keepClear;
    for (const char* label : {"x2L", "x3L", "x4L", "x5", "x4R", "x3R", "x2R"})
        keepClear.emplace_back(label, RectOf(game->engine, rewards + "Scale/" + label));
    for (const char* part : {"Wallet", "Earned", "Reward/Label"})
        keepClear.emplace_back(part, RectOf(game->engine, rewards + part));
    float left = 1e9f, right = -1e9f;
    // Two passes of the pointer after its start delay.
    while (game->Time() < 21.5) {
        game->Frame();
        const engine::ui::Rect pointer = RectOf(game->engine, rewards + "Scale/Indicator");
        left = std::min(left, pointer.Center().x);
        right = std::max(right, pointer.Center().x);
        for (const auto& [name, rect] : keepClear)
            ASSERT_FALSE(Overlap(pointer, rect)) << "the pointer " << Describe(pointer) << " covers " << name << " "
                                                 << Describe(rect) << " at " << game->Time();
    }
    const engine::ui::Rect scale = RectOf(game->engine, rewards + "Scale/Red");
    EXPECT_LT(left, scale.min.x + scale.Size().x * 0.1f) << "the pointer reached the left x2";
    EXPECT_GT(right, scale.max.x - scale.Size().x * 0.1f) << "and the right one";
}

TEST_F(TestLevelPicture, TheFailScreensHandTapsItsButton) {
    for (const auto& [width, height] : kShapes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        if (!Start(engine::input::LoadTapScript(kContent / "scripts" / "TestLevel.die.taps"), false, width, height)) {
            if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
            return;
        }
        const Picture fail = Shoot(14.0, "fail-hand-" + std::to_string(width));
        ASSERT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::Failed);
        const std::string button = "Canvas/FailScreen/Panel/RetryButton";
        engine::Object* hand = e2e::FindObject(game->engine, "GameUI", button + "/Hand");
        ASSERT_NE(hand, nullptr);
        EXPECT_TRUE(hand->ActiveInHierarchy());
        const engine::ui::Rect target = RectOf(game->engine, button);
        // The finger's tap lands on the button, and the hand is drawn there, over the panel.
        const engine::Vec2 tap = RectOf(game->engine, button + "/Hand/Ripple").Center();
        EXPECT_TRUE(target.min.x < tap.x && tap.x < target.max.x && target.min.y < tap.y && tap.y < target.max.y)
            << "the tap at " << tap.x << ", " << tap.y << " is off the button " << Describe(target);
        const auto [px, py] = CentreOf(*e2e::FindObject(game->engine, "GameUI", button + "/Hand/Body/Palm"));
        EXPECT_TRUE(Near(fail.At(px, py), {255, 255, 255}, 6)) << "the white palm at " << px << ", " << py;
    }
}

}  // namespace
