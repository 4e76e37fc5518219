/*
 * Loads the real "GameUI" scene from the content folder and tests it as a player would meet it:
 * which screens show, what taps do, and whether the layout holds on other window sizes. The
 * fixture loads the scene in its constructor, and the tests then reach objects by slash-separated
 * paths from the scene's roots. Screens are switched either by sending SetScreenEvent or by
 * setting panels active directly, and a frame is run before rectangles are measured.
 */
#include <gtest/gtest.h>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/draw2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/framework/setup_problem.h"
#include "game/registration.h"
#include "game/ui/level_buttons.h"
#include "tests/game/ui/ui_fixture.h"

namespace ui_testing {
namespace {

using Core::ScreenCode;

// The user-interface scene of the game, built from content/ with the types of this subsystem alone.
struct GameUiSceneTest : GameUiTest {
    // Declared in order of dependence: resources uses the registry, and source uses both. Members
    // are destroyed in reverse, so the users go first.
    engine::content::Registry registry;
    std::unique_ptr<engine::content::Resources> resources;
    std::unique_ptr<engine::content::ContentSource> source;
    engine::Scene* uiScene = nullptr;

    GameUiSceneTest() {
        game::RegisterGameTypes(registry);
        resources = std::make_unique<engine::content::Resources>(PH_SOURCE_DIR "/content", registry);
        source = std::make_unique<engine::content::ContentSource>(PH_SOURCE_DIR "/content", registry, *resources);
        // The source has to be in place before the request, and the scene is looked up after the
        // frame that carries the request out.
        engine.SetSceneSource(source.get());
        engine.RequestLoadScene("GameUI");
        Frame();
        uiScene = engine.GetSceneByName("GameUI");
    }

    // Walks the path one name at a time, through the scene's roots first and then through
    // children. For "Canvas/FailScreen" the first slash is at 6, so the name is "Canvas" and begin
    // becomes 7; no further slash is found, so end is clamped to 17 and begin becomes 18, which
    // ends the loop. Where siblings share a name, the last one is taken.
    Object& Find(const std::string& path) {
        Object* object = nullptr;
        size_t begin = 0;
        while (begin <= path.size()) {
            const size_t end = std::min(path.find('/', begin), path.size());
            const std::string name = path.substr(begin, end - begin);
            Object* next = nullptr;
            if (!object) {
                for (size_t i = 0; i < uiScene->RootCount(); ++i)
                    if (uiScene->RootAt(i).Name() == name) next = &uiScene->RootAt(i);
            } else {
                for (size_t i = 0; i < object->ChildCount(); ++i)
                    if (object->Child(i).Name() == name) next = &object->Child(i);
            }
            // Throwing fails the test with the full path, where a null result would crash at the
            // caller.
            if (!next) throw std::runtime_error("no object " + path);
            object = next;
            begin = end + 1;
        }
        return *object;
    }
    // False as soon as a parent is inactive, even if the object itself is switched on.
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    // The object at the path must carry a RectTransform, since the result is used unchecked.
    engine::ui::Rect ScreenRect(const std::string& path) {
        return Find(path).GetComponent<engine::ui::RectTransform>()->ScreenRect();
    }
};

TEST_F(GameUiSceneTest, OpensOnTheStartScreenWithTheOthersHidden) {
    ASSERT_NE(uiScene, nullptr);
    EXPECT_TRUE(Shown("Canvas/StartScreen"));
    EXPECT_FALSE(Shown("Canvas/GamePlayScreen"));
    EXPECT_FALSE(Shown("Canvas/FailScreen"));
    // The hand demonstrates the tap under its instruction.
    EXPECT_TRUE(Shown("Canvas/HandGuide/Hand"));
    EXPECT_TRUE(Shown("Canvas/HandGuide/Instruction/Text"));
    EXPECT_EQ(Find("Canvas/HandGuide/Instruction/Text").GetComponent<engine::ui::Text>()->text, "TAP TO START");
    EXPECT_FALSE(Shown("Canvas/GamePlayScreen/KickHint"));
    // No progression answers in this test: the first level.
    EXPECT_EQ(Find("Canvas/StartScreen/LevelBadge/LevelLabel").GetComponent<engine::ui::RichText>()->text, "LEVEL 1");
    // The capture exists before the scene is loaded, so errors logged during loading count too.
    // The message shows the first captured text, if there is one.
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0) << (capture.Texts().empty() ? "" : capture.Texts()[0]);
}

TEST_F(GameUiSceneTest, TheFirstTapIsLeftToTheGameAndTheFlowSwitchesScreens) {
    // Nothing on the start and gameplay screens takes the pointer, so the game's input sees taps.
    for (Vec2 at :
         {Vec2(540.0f, 960.0f), ScreenRect("Canvas/HandGuide/Hand").Center(),
          ScreenRect("Canvas/HandGuide/Instruction/Text").Center(), ScreenRect("Canvas/StartScreen/Title").Center()}) {
        // The four points were worked out before the loop began, so they keep the opening layout
        // even after a tap has hidden the guide. Consumption is asked for while the finger is
        // still down.
        events->PushFingerDown(0, at);
        Frame();
        EXPECT_FALSE(ui->IsPointerConsumed(0));
        events->PushFingerUp(0, at);
        Frame();
    }
    EXPECT_FALSE(Shown("Canvas/HandGuide/Hand")) << "the first tap dismissed the start guide";
    EXPECT_FALSE(Shown("Canvas/HandGuide/Instruction/Text"));
    // The switch happens inside Send: the screens are checked without a frame in between.
    Core::SetScreenEvent::Send(ScreenCode::GamePlay);
    EXPECT_FALSE(Shown("Canvas/StartScreen"));
    EXPECT_TRUE(Shown("Canvas/GamePlayScreen"));
    EXPECT_EQ(Find("Canvas/GamePlayScreen/LevelBadge/LevelLabel").GetComponent<engine::ui::RichText>()->text,
              "LEVEL 1");
    Core::SetScreenEvent::Send(ScreenCode::LevelEndFail);
    EXPECT_FALSE(Shown("Canvas/GamePlayScreen"));
    EXPECT_TRUE(Shown("Canvas/FailScreen"));
}

TEST_F(GameUiSceneTest, TheRetryButtonOfTheFailScreenAsksForTheLevelOnce) {
    RecordLevelEvents();
    Core::SetScreenEvent::Send(ScreenCode::LevelEndFail);
    // Lays the fail screen out now that it is visible, so that the button's rectangle is current
    // when it is read.
    Frame();
    const engine::ui::Rect button = ScreenRect("Canvas/FailScreen/Panel/RetryButton");
    Tap(button.Center());
    EXPECT_EQ(journal, (Journal{"LoadCurrentProgression"}));
    // The panel around it takes no taps of its own.
    Tap(ScreenRect("Canvas/FailScreen/Panel").Center());
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(GameUiSceneTest, EveryScreenFitsPhonesOfOtherShapes) {
    const auto* input = engine.GetSystem<engine::input::InputSystem>();
    ASSERT_NE(input, nullptr);
    for (Vec2 screen : {kScreen, Vec2(1170.0f, 2532.0f), Vec2(720.0f, 1280.0f), Vec2(1536.0f, 2048.0f)}) {
        SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
        engine.SetScreenSize(screen);
        for (const char* code : {"Start", "GamePlay", "Fail"}) {
            const std::string panel = std::string("Canvas/") + code + "Screen";
            // Screens opened by earlier rounds stay active. That does no harm here, because each
            // rectangle is compared with the window and not with other widgets.
            Find(panel).SetActive(true);
            Frame();
            std::vector<engine::ui::Graphic*> graphics;
            Find(panel).GetComponentsInChildren(graphics);
            ASSERT_FALSE(graphics.empty());
            for (engine::ui::Graphic* graphic : graphics) {
                // A gesture's ripple grows from nothing at each tap of its animation.
                bool collapsed = false;
                // A zero scale on the graphic or on a parent shrinks its rectangle to nothing,
                // which would fail the height check below without being a layout mistake.
                for (const engine::Object* at = &graphic->Owner(); at; at = at->Parent())
                    collapsed = collapsed || at->LocalScale().x == 0.0f || at->LocalScale().y == 0.0f;
                if (collapsed) continue;
                const engine::ui::Rect rect = graphic->GetRectTransform().ScreenRect();
                SCOPED_TRACE(graphic->Owner().Name());
                // Half a pixel of slack absorbs rounding in the layout.
                EXPECT_GE(rect.min.x, -0.5f);
                EXPECT_GE(rect.min.y, -0.5f);
                EXPECT_LE(rect.max.x, screen.x + 0.5f);
                EXPECT_LE(rect.max.y, screen.y + 0.5f);
                // The limit is 1% of the window height, for example 19.2 pixels at 1920.
                EXPECT_GT(rect.Height(), 0.02f * screen.y * 0.5f);  // readable, not a sliver
            }
        }
    }
}

// Texts and buttons of a screen, as rectangles: none may cover another (a button's own label
// sits inside it), in tall and short phones, a square and a landscape window.
TEST_F(GameUiSceneTest, NoTwoTextsOrButtonsOverlapOnAnyScreenInAnyWindowShape) {
    struct Widget {
        Object* object;
        engine::ui::Rect rect;
    };
    // Strict: the walk starts at the parent, so an object is not its own ancestor. The pair loop
    // therefore tests for the same object separately.
    auto isAncestor = [](const Object& a, const Object& b) {
        for (const Object* o = b.Parent(); o; o = o->Parent())
            if (o == &a) return true;
        return false;
    };
    for (Vec2 screen :
         {Vec2(1080.0f, 1920.0f), Vec2(1080.0f, 2340.0f), Vec2(1200.0f, 1200.0f), Vec2(1920.0f, 1080.0f)}) {
        SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
        engine.SetScreenSize(screen);
        for (const char* code : {"Start", "GamePlay", "Fail", "Win"}) {
            SCOPED_TRACE(code);
            // Leaves exactly one screen active. The std::string makes this a comparison of
            // contents, not of pointers.
            for (const char* other : {"Start", "GamePlay", "Fail", "Win"})
                Find(std::string("Canvas/") + other + "Screen").SetActive(std::string(other) == code);
            // The start guide goes with the first tap, before any other screen shows.
            Find("Canvas/HandGuide").SetActive(std::string(code) == "Start");
            Frame(3);
            std::vector<Widget> widgets;
            std::vector<engine::ui::Text*> texts;
            std::vector<engine::ui::RichText*> richTexts;
            std::vector<engine::ui::Button*> buttons;
            Find("Canvas").GetComponentsInChildren(texts);
            Find("Canvas").GetComponentsInChildren(richTexts);
            Find("Canvas").GetComponentsInChildren(buttons);
            // Keeps a component only if it is enabled, visible through its parents and has a
            // rectangle. This filter matters because the search starts at the canvas, above the
            // screens that were just hidden.
            auto add = [&](engine::Component& c) {
                if (!c.Owner().ActiveInHierarchy() || !c.Enabled()) return;
                if (auto* rect = c.Owner().GetComponent<engine::ui::RectTransform>())
                    widgets.push_back({&c.Owner(), rect->ScreenRect()});
            };
            // Empty or almost transparent text covers nothing a player can see, so it may lie
            // across other widgets.
            for (auto* t : texts)
                if (!t->GetText().empty() && t->color.w > 0.01f) add(*t);
            for (auto* t : richTexts)
                if (!t->GetText().empty() && t->color.w > 0.01f) add(*t);
            for (auto* b : buttons) add(*b);
            for (size_t i = 0; i < widgets.size(); ++i) {
                const engine::ui::Rect& a = widgets[i].rect;
                EXPECT_TRUE(a.min.x >= -0.5f && a.min.y >= -0.5f && a.max.x <= screen.x + 0.5f &&
                            a.max.y <= screen.y + 0.5f)
                    << Core::ObjectPath(*widgets[i].object) << " leaves the window";
                // Starting at i + 1 looks at each pair once.
                for (size_t j = i + 1; j < widgets.size(); ++j) {
                    const Object& x = *widgets[i].object;
                    const Object& y = *widgets[j].object;
                    // An object that carries both a text and a button appears twice in the list,
                    // and a label lies inside its button; neither is a real overlap.
                    if (&x == &y || isAncestor(x, y) || isAncestor(y, x)) continue;
                    const engine::ui::Rect& b = widgets[j].rect;
                    // Both axes must overlap by more than half a pixel. With a ending at x = 100,
                    // a neighbour starting at 99.7 passes (99.7 < 99.5 is false), while one
                    // starting at 99 counts as overlapping.
                    const bool overlap = a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f &&
                                         a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
                    EXPECT_FALSE(overlap) << Core::ObjectPath(x) << " and " << Core::ObjectPath(y) << " overlap";
                }
            }
        }
    }
}

TEST_F(GameUiSceneTest, DrawsItsWidgetsAndTheFrameRateInDevelopment) {
    Frame();
    engine::render::DrawList2D list;
    ui->Build2D(list, kScreen);
    EXPECT_FALSE(list.Empty());
    const auto& labels = engine::ui::Overlay::FrameLabels();
    ASSERT_EQ(labels.size(), 1u);
    // After so few frames the smoothed time has not settled, so the ending of the line is compared
    // and not its numbers.
    EXPECT_NE(labels[0].text.find(" fps)"), std::string::npos);
}

}  // namespace
}  // namespace ui_testing
