// The unlocks: the stretches laid over the catalogue and its laps, the end screen's progress and
// reveal, and the record it keeps.

#include <map>
#include <optional>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/coins/unlock_progress.h"
#include "game/coins/unlock_screen.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/coins/coins_fixture.h"

namespace coins_testing {
namespace {

using Core::StepOf;
using Core::StretchOf;
using Core::UnlockItem;
using Core::UnlockStep;
using Items = std::map<std::string, int32_t>;

constexpr UnlockItem Hat = UnlockItem::Hat, Star = UnlockItem::Star, Crown = UnlockItem::Crown,
                     Heart = UnlockItem::Heart;

// ---------------------------------------------------------------- arithmetic

TEST(UnlockStretches, ShareTheCatalogueEvenlyWithTheRestOnTheLast) {
    // Each bound is k * size / 4, rounded down. For 13 levels that gives 0, 3, 6, 9 and 13, so the
    // heart gets four levels and the others three. For 2 levels the hat runs from 0 to 0 and the
    // crown from 1 to 1, which leaves both of them empty.
    const struct {
        int32_t size;
        std::array<int32_t, 5> bounds;  // Hat from, Star from, Crown from, Heart from, Heart end
    } cases[] = {
        {13, {0, 3, 6, 9, 13}}, {16, {0, 4, 8, 12, 16}}, {17, {0, 4, 8, 12, 17}},
        {4, {0, 1, 2, 3, 4}},   {2, {0, 0, 1, 1, 2}},    {1, {0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases)
        for (size_t k = 0; k < Core::kUnlockItems.size(); ++k) {
            // A stretch includes its start and excludes its end. Checking both against
            // neighbouring bounds also proves that there is no gap or overlap.
            const Core::UnlockStretch stretch = StretchOf(Core::kUnlockItems[k], c.size);
            EXPECT_EQ(stretch.from, c.bounds[k]) << c.size << " levels, item " << k;
            EXPECT_EQ(stretch.end, c.bounds[k + 1]) << c.size << " levels, item " << k;
        }
}

TEST(UnlockStretches, EachLevelOfEachLapStepsOneStretch) {
    // The lap is index / size and the place in it is index % size; the version is lap + 1, capped
    // at 2. Level 15 of 13 is lap 1, place 2: the last of the hat's three, so it goes from 67 to
    // 100 and completes version 2. Shares round up, so one of three levels shows 34. From lap 2
    // on, both percentages are 100 and nothing completes.
    const struct {
        int64_t index;
        int32_t size;
        UnlockItem item;
        int32_t lap, version, before, after;
        bool completes;
    } cases[] = {
        // 13 levels: 3, 3, 3, 4.
        {0, 13, Hat, 0, 1, 0, 34, false},
        {2, 13, Hat, 0, 1, 67, 100, true},
        {3, 13, Star, 0, 1, 0, 34, false},
        {9, 13, Heart, 0, 1, 0, 25, false},
        {12, 13, Heart, 0, 1, 75, 100, true},
        {13, 13, Hat, 1, 2, 0, 34, false},
        {15, 13, Hat, 1, 2, 67, 100, true},
        {25, 13, Heart, 1, 2, 75, 100, true},
        {26, 13, Hat, 2, 2, 100, 100, false},
        {38, 13, Heart, 2, 2, 100, 100, false},
        // 16 levels: 4 each.
        {3, 16, Hat, 0, 1, 75, 100, true},
        {4, 16, Star, 0, 1, 0, 25, false},
        {15, 16, Heart, 0, 1, 75, 100, true},
        {16, 16, Hat, 1, 2, 0, 25, false},
        {31, 16, Heart, 1, 2, 75, 100, true},
        {40, 16, Crown, 2, 2, 100, 100, false},
        // 17 levels: 4, 4, 4, 5.
        {11, 17, Crown, 0, 1, 75, 100, true},
        {12, 17, Heart, 0, 1, 0, 20, false},
        {16, 17, Heart, 0, 1, 80, 100, true},
        {17, 17, Hat, 1, 2, 0, 25, false},
        {33, 17, Heart, 1, 2, 80, 100, true},
        {50, 17, Heart, 2, 2, 100, 100, false},
        {51, 17, Hat, 3, 2, 100, 100, false},
        // Fewer levels than items: the empty stretches are skipped.
        {0, 2, Star, 0, 1, 0, 100, true},
        {3, 2, Heart, 1, 2, 0, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.index) + " of " + std::to_string(c.size));
        const std::optional<UnlockStep> step = StepOf(c.index, c.size);
        // Has to stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->item, c.item);
        EXPECT_EQ(step->lap, c.lap);
        EXPECT_EQ(step->version, c.version);
        EXPECT_EQ(step->percentBefore, c.before);
        EXPECT_EQ(step->percentAfter, c.after);
        EXPECT_EQ(step->completes, c.completes);
    }
    // The index is the number of wins less one, so -1 stands for no win at all.
    EXPECT_FALSE(StepOf(-1, 13).has_value()) << "before the first win";
    // Without levels there is nothing to divide into stretches, so an empty result is expected
    // rather than a step.
    EXPECT_FALSE(StepOf(0, 0).has_value()) << "no catalogue";
}

// Over three laps of each size: every level shows a stretch holding it, the stretch counts up from
// where the level before left it, and what the completing levels unlock is what was earned.
TEST(UnlockStretches, ThreeLapsOfEachCatalogueCountUpAndEarnEachVersionOnce) {
    for (const int32_t size : {13, 16, 17}) {
        SCOPED_TRACE(std::to_string(size) + " levels");
        // Looking up a missing item in these maps yields 0, which is the right start both for the
        // percentage and for the unlocked version.
        std::map<UnlockItem, int32_t> percent;
        std::map<UnlockItem, int32_t> unlocked;
        for (int64_t index = 0; index < 3 * size; ++index) {
            const std::optional<UnlockStep> step = StepOf(index, size);
            ASSERT_TRUE(step.has_value()) << index;
            const Core::UnlockStretch stretch = StretchOf(step->item, size);
            EXPECT_GE(index % size, stretch.from);
            EXPECT_LT(index % size, stretch.end);
            EXPECT_EQ(step->lap, index / size);
            if (step->lap >= 2) {
                // Kept: shown full, nothing left to count.
                EXPECT_EQ(step->percentBefore, 100);
                EXPECT_EQ(step->percentAfter, 100);
            } else {
                // The percentage remembered from the item's last level must be the starting point
                // of this one. For the hat over 13 levels that chain is 0, 34, 67, 100.
                EXPECT_EQ(step->percentBefore, percent[step->item]) << index;
                EXPECT_GT(step->percentAfter, step->percentBefore) << index;
                // Back to 0 on completion, as the next lap counts the same item up again for its
                // golden version.
                percent[step->item] = step->completes ? 0 : step->percentAfter;
            }
            if (step->completes) {
                EXPECT_EQ(step->percentAfter, 100);
                unlocked[step->item] = step->version;
            }
            // VersionEarned takes the number of wins, hence index + 1. Comparing every item after
            // every level checks that the direct formula and the step-by-step unlocks never drift
            // apart.
            for (const UnlockItem item : Core::kUnlockItems)
                EXPECT_EQ(Core::VersionEarned(item, index + 1, size), unlocked[item]) << index;
        }
        // Two laps earn both versions and the third adds nothing, so each item ends at the golden
        // one.
        for (const UnlockItem item : Core::kUnlockItems) EXPECT_EQ(unlocked[item], Core::kGoldenVersion);
    }
}

TEST(UnlockStretches, TheRecordRisesToWhatWasEarnedAndNeverFalls) {
    // The catalogue has 13 levels. Three wins finish the hat's stretch, and 16 are a full lap plus
    // three, which makes the hat golden while the rest stay at 1. Too few wins add no entry, not
    // even a zero. An item already above what was earned is kept, an unknown name is left alone,
    // and a negative version is raised like a missing one.
    const struct {
        Items before;
        int64_t levelsWon;
        Items after;
        bool rose;
    } cases[] = {
        {{}, 0, {}, false},
        {{}, 2, {}, false},
        {{}, 3, {{"Hat", 1}}, true},
        {{}, 13, {{"Hat", 1}, {"Star", 1}, {"Crown", 1}, {"Heart", 1}}, true},
        {{}, 16, {{"Hat", 2}, {"Star", 1}, {"Crown", 1}, {"Heart", 1}}, true},
        {{}, 1000, {{"Hat", 2}, {"Star", 2}, {"Crown", 2}, {"Heart", 2}}, true},
        {{{"Hat", 2}, {"Scarf", 4}}, 3, {{"Hat", 2}, {"Scarf", 4}}, false},
        {{{"Hat", 1}, {"Star", -1}}, 6, {{"Hat", 1}, {"Star", 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelsWon) + " levels won");
        Core::UnlockedItemsSaveData record;
        record.unlockedItems = c.before;
        // The result says whether an entry rose, and must be false when the record was already at
        // or above what was earned.
        EXPECT_EQ(Core::RaiseToEarned(record, c.levelsWon, 13), c.rose);
        EXPECT_EQ(record.unlockedItems, c.after);
    }
}

// ---------------------------------------------------------------- the end screen

struct UnlockScreenTest : CoinsTest {
    Object& canvas = MakeCanvas();
    int32_t mainProgression = 0;
    std::vector<Core::UnlockScreenUiObject*> objects;
    Core::UnlockScreenUiControl* control = nullptr;
    Object* sparkle = nullptr;

    UnlockScreenTest() {
        // The handler reads the member when the event is sent, so a test can still set it after
        // the panel is made, as long as no frame has run.
        Core::ProgressionStatusEvent::Subscribe(Core::EventHandler::Callable(
            &mainProgression, [this](Core::ProgressionStatusEventArgs& e) { e.levelIndex = mainProgression; }));
    }

    // The panel as the game's: an object per item with its card and fill, a caption, a reveal
    // line and a sparkle (both hidden), laid over `size` levels.
    Object* panel = nullptr;
    // Can be called again within one test: the old panel is destroyed first, and a frame runs so
    // that it is really gone before its successor is built.
    void MakePanel(int32_t size) {
        if (panel) {
            engine.Destroy(*panel);
            Frame();
        }
        // These pointers belong to components of the previous panel and must not be used after it
        // is destroyed.
        objects.clear();
        panel = &MakeRect(canvas, "Unlock", Vec2(0.5f), Vec2(0.0f), Vec2(600.0f)).Owner();
        Object& panel = *this->panel;
        // Inactive while it is put together, so that the control doesn't start before its items,
        // caption and reveal line are set.
        panel.SetActive(false);
        control = &panel.AddComponent<Core::UnlockScreenUiControl>();
        control->catalogueSize = size;
        for (const UnlockItem item : Core::kUnlockItems) {
            Object& object =
                MakeRect(panel, std::string(Core::UnlockItemName(item)), Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).Owner();
            auto& unlock = object.AddComponent<Core::UnlockScreenUiObject>();
            // Fast enough for the waits in the tests: the longest count, 34 points, takes about
            // 0.85 seconds.
            unlock.numberOfValuePerSecond = 40;
            Object& card = MakeRect(object, "Card", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).Owner();
            unlock.card = &card;
            unlock.fullImage =
                &MakeRect(card, "Fill", Vec2(0.5f), Vec2(0.0f), Vec2(90.0f)).Owner().AddComponent<engine::ui::Image>();
            unlock.percent = &object.AddComponent<engine::ui::Text>();
            control->items.push_back(&unlock);
            objects.push_back(&unlock);
        }
        control->caption = &MakeRect(panel, "Caption", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f))
                                .Owner()
                                .AddComponent<engine::ui::RichText>();
        Object& line = MakeRect(panel, "Line", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).Owner();
        control->revealLine = &line.AddComponent<engine::ui::RichText>();
        sparkle = &MakeRect(panel, "Sparkle", Vec2(0.5f), Vec2(0.0f), Vec2(10.0f)).Owner();
        // Both are hidden just below, so seeing either of them later means that the control has
        // revealed it.
        control->activateEffectObject = {&line, sparkle};
        line.SetActive(false);
        sparkle->SetActive(false);
        // Activated last, when every field is filled in.
        panel.SetActive(true);
    }
    // Indexes by the enum's value, which works because MakePanel adds the objects in the order of
    // kUnlockItems.
    Core::UnlockScreenUiObject& Item(UnlockItem item) { return *objects[static_cast<size_t>(item)]; }
    // The items shown, by name.
    std::string Shown() {
        std::string shown;
        // Names are joined without a separator, so two items shown together give something like
        // "HatStar" and fail a comparison with one name.
        for (auto* object : objects)
            if (object->Owner().ActiveSelf()) shown += object->Owner().Name();
        return shown;
    }
    // Frames until an item shows, a quarter of a second in.
    void WaitForItem() {
        // The limit of 30 frames makes a screen that never shows an item fail instead of looping
        // forever.
        for (int i = 0; i < 30 && Shown().empty(); ++i) Frame();
        // Measured from the engine's start, so this suits a panel made before any frame has run. A
        // later panel has to measure from its own start.
        EXPECT_NEAR(engine::Time::TimeSinceStart(), Core::UnlockScreenUiControl::kShowDelay, 2 * kFrame);
    }
    std::string Caption() { return control->caption->text; }
    std::string Line() { return control->revealLine->text; }
    bool LineShown() { return control->revealLine->Owner().ActiveSelf(); }
    // Reads through the controller, so the checks see what was stored and not the control's own
    // state.
    static Items Record() { return Core::UserDataController::ReadData<Core::UnlockedItemsSaveData>("").unlockedItems; }
    static void Keep(Items items) {
        Core::UnlockedItemsSaveData record;
        record.unlockedItems = std::move(items);
        Core::UserDataController::SaveData(record, "");
    }
};

TEST_F(UnlockScreenTest, ALevelInsideAStretchCountsItsShareAndKeepsNothing) {
    MakePanel(13);
    // The star's stretch over 13 levels is 3 to 5, so index 4 takes it from one third to two
    // thirds: 34 to 67.
    mainProgression = 5;  // level index 4: the second of the star's three
    Frame();
    EXPECT_EQ(Shown(), "") << "nothing before the delay";
    WaitForItem();
    EXPECT_EQ(Shown(), "Star");
    EXPECT_EQ(Item(Star).currentValue, 34);
    EXPECT_EQ(Item(Star).targetValue, 67);
    EXPECT_EQ(Caption(), "NEXT ITEM");
    // The count covers 33 points at 40 a second, about 0.83 seconds, so it has finished by now.
    Seconds(1.5f);
    EXPECT_EQ(Item(Star).percent->text, "67%");
    // The fill is the percentage as a fraction of one.
    EXPECT_FLOAT_EQ(Item(Star).fullImage->fillAmount, 0.67f);
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(sparkle->ActiveSelf());
    EXPECT_FALSE(Item(Star).Revealed());
    // Five wins had already earned the hat although no record existed, so the screen adds it even
    // when its own level completes nothing.
    EXPECT_EQ(Record(), (Items{{"Hat", 1}})) << "what the levels before earned, made good";
}

TEST_F(UnlockScreenTest, TheLevelThatFinishesAStretchKeepsTheItemAtOnceThenRevealsIt) {
    MakePanel(13);
    mainProgression = 3;  // index 2: the hat's last
    Frame();
    // One frame is enough, long before the item shows. A player who leaves during the count
    // therefore still has the hat.
    EXPECT_EQ(Record(), (Items{{"Hat", 1}})) << "kept before the count plays";
    Seconds(Core::UnlockScreenUiControl::kShowDelay + 0.05f);
    EXPECT_EQ(Shown(), "Hat");
    EXPECT_FALSE(LineShown());
    Object& card = *Item(Hat).card;
    float largest = 1.0f;
    bool revealedBelow100 = false;
    // The pop lasts a moment, so the largest scale is followed frame by frame; the scale at the
    // end alone wouldn't show it.
    for (int i = 0; i < 120; ++i) {
        Frame();
        largest = std::max(largest, card.LocalScale().x);
        // Catches a reveal that starts while the number is still climbing.
        if (Item(Hat).currentValue < 100 && LineShown()) revealedBelow100 = true;
    }
    EXPECT_FALSE(revealedBelow100);
    EXPECT_TRUE(Item(Hat).Revealed());
    EXPECT_EQ(Item(Hat).percent->text, "100%");
    EXPECT_EQ(Line(), "NEW HAT!");
    EXPECT_TRUE(LineShown());
    EXPECT_TRUE(sparkle->ActiveSelf());
    EXPECT_FALSE(control->caption->Owner().ActiveSelf()) << "the line takes the caption's place";
    // The tolerance allows for the peak falling between two frames.
    EXPECT_NEAR(largest, Core::UnlockScreenUiObject::kPopScale, 0.05f) << "the card popped";
    Seconds(Core::UnlockScreenUiObject::kTwinkleSeconds);
    EXPECT_FLOAT_EQ(card.LocalScale().x, 1.0f) << "and settled";
    EXPECT_FLOAT_EQ(sparkle->LocalScale().x, 1.0f);
}

TEST_F(UnlockScreenTest, WithoutACatalogueNothingIsShownOrKept) {
    MakePanel(0);  // and no scene catalogue loaded
    mainProgression = 3;
    Seconds(1.0f);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(control->Step().has_value());
    // Checks for the file itself, since reading a missing record and reading an empty one could
    // look the same.
    EXPECT_FALSE(fs::exists(folder / "Core.UnlockedItemsSaveData.save"));
}

TEST_F(UnlockScreenTest, TheSecondLapWorksTowardTheGoldenItemAndTheThirdShowsItKept) {
    // Wins 14 to 26 belong to the second lap, with golden captions and fill; win 27 opens the
    // third, where the hat stands at 100 from the start and no reveal plays. The last two rows
    // finish a stretch whose item is already in the record at that version, so the line reads "HAT
    // KEPT!" instead of announcing it as new.
    const struct {
        int32_t mainProgression;
        Items kept;
        const char* shown;
        int32_t before, after;
        const char* caption;
        const char* line;  // after the count; empty: no reveal
        bool golden;
    } cases[] = {
        {14, {}, "Hat", 0, 34, "GOLDEN ITEM", "", true},
        {16, {}, "Hat", 67, 100, "GOLDEN ITEM", "GOLDEN HAT!", true},
        {26, {}, "Heart", 75, 100, "GOLDEN ITEM", "GOLDEN HEART!", true},
        {27, {}, "Hat", 100, 100, "GOLDEN HAT KEPT", "", true},
        {3, {{"Hat", 1}}, "Hat", 67, 100, "NEXT ITEM", "HAT KEPT!", false},
        {16, {{"Hat", 2}}, "Hat", 67, 100, "GOLDEN ITEM", "HAT KEPT!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("main progression " + std::to_string(c.mainProgression));
        // Each case starts from its own record, or from no file at all; otherwise the items earned
        // in the case before would turn a new unlock into a kept one.
        fs::remove(folder / "Core.UnlockedItemsSaveData.save");
        if (!c.kept.empty()) Keep(c.kept);
        MakePanel(13);
        mainProgression = c.mainProgression;
        // Time runs on through all the cases, so the delay is measured from here and not from the
        // engine's start.
        const float start = engine::Time::TimeSinceStart();
        Frame();  // the control hides every item first
        for (int i = 0; i < 30 && Shown().empty(); ++i) Frame();
        EXPECT_NEAR(engine::Time::TimeSinceStart() - start, Core::UnlockScreenUiControl::kShowDelay, 2 * kFrame);
        EXPECT_EQ(Shown(), c.shown);
        ASSERT_TRUE(control->Step().has_value());
        // The step names the item, and this index gives the component on screen for it.
        const Core::UnlockScreenUiObject& shown = *objects[static_cast<size_t>(control->Step()->item)];
        EXPECT_EQ(shown.currentValue, c.before);
        EXPECT_EQ(shown.targetValue, c.after);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_EQ(shown.fullImage->color == control->goldenFill, c.golden);
        // Longer than the longest count and the reveal after it, so the final state can be
        // checked.
        Seconds(2.0f);
        EXPECT_EQ(shown.percent->text, std::to_string(c.after) + "%");
        EXPECT_EQ(LineShown(), *c.line != '\0');
        if (*c.line) {
            EXPECT_EQ(Line(), c.line);
        }
        // The sparkle and the line are switched on together, so an empty line means that neither
        // shows.
        EXPECT_EQ(sparkle->ActiveSelf(), *c.line != '\0');
    }
    // The last case's: what 16 wins earned, beside the golden hat already kept.
    EXPECT_EQ(Record(), (Items{{"Hat", 2}, {"Star", 1}, {"Crown", 1}, {"Heart", 1}}));
}

}  // namespace
}  // namespace coins_testing
