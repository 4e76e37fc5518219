// Coin counters and the short form of large numbers.

#include <limits>

#include "engine/ui/text.h"
#include "game/coins/abbreviation_utility.h"
#include "game/coins/coin_manager.h"
#include "game/coins/coin_ui.h"
#include "game/coins/counter_ui.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/coins/coins_fixture.h"

namespace coins_testing {
namespace {

using Core::AbbreviationUtility;
using Core::CoinManager;
using Core::CoinUI;
using Core::CounterUI;
using Core::UiCoinEndLevelCounter;

// Opens the counting hooks to the test.
class Counter : public CounterUI {
public:
    // Counts the callbacks, so a test can tell a counter at rest from one that keeps reporting the
    // same value.
    int updates = 0;

protected:
    void OnUpdateCurrentValue() override { ++updates; }
};

TEST(AbbreviationUtility, WritesTheWorkedValues) {
    // Values below 1000 and negative ones stay plain digits. Decimals are cut, not rounded: 999999
    // gives 999.99k, not 1000k. From a million on, the thousands follow as a second part, and a
    // whole million or billion keeps the space after its letter, which the comparison includes.
    const struct {
        // A float holds whole numbers exactly up to 16777216, and 1000000000 happens to be exact
        // as well, so no case is changed before it reaches the function.
        float number;
        const char* text;
    } cases[] = {
        {500, "500"},
        {1000, "1k"},
        {1010, "1k"},
        {1020, "1.02k"},
        {1500, "1.50k"},
        {999999, "999.99k"},
        {1234567, "1M 234.56k"},
        {1000500, "1M 0.50k"},
        {2000000, "2M "},
        {1000000000, "1B "},
        {999, "999"},
        {-5000, "-5000"},
        {4350, "4.35k"},
        {0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(AbbreviationUtility::AbbreviateNumber(c.number), c.text) << c.number;
}

TEST(AbbreviationUtility, TheSuffixTableHoldsThousandsMillionsAndBillions) {
    const auto& table = AbbreviationUtility::Abbreviations();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at(1000), "k");
    EXPECT_EQ(table.at(1000000), "M");
    EXPECT_EQ(table.at(1000000000), "B");
}

struct CounterTest : CoinsTest {
    // This initializer runs after the CoinsTest constructor, so the screen size and the UI system
    // are already in place.
    Object& canvas = MakeCanvas();

    // Call this before the first CoinManager::Instance() of a test, so that the wallet and the
    // counters start from the saved record.
    void SaveBalance(int32_t coins) {
        Core::CoinSaveData record;
        record.coinAmount = coins;
        Core::UserDataController::SaveData(record, "");
    }
    CoinUI& MakeCoinUI(const std::string& name = "Coins", bool abbreviate = false) {
        Core::GenericText& label = MakeLabel(canvas, name);
        auto& counter = label.Owner().AddComponent<CoinUI>();
        // The fields are filled in after AddComponent, so tests run a frame before they read what
        // the counter shows.
        counter.counter = &label;
        counter.abbreviate = abbreviate;
        return counter;
    }
    static std::string Shown(const CoinUI& counter) { return counter.counter->GetContext(); }
};

TEST_F(CounterTest, CountsThirtyASecondToTheTargetAndNeverShowsMore) {
    // At 60 frames a second every step is half a value and lands on the target; at 7 a second the
    // last step carries the count past it, where it must be held.
    const struct {
        int framesPerSecond;
        int32_t target;
        // The distance divided by a step of 30 / framesPerSecond, rounded up. From 10 to 41 at 45
        // a second: 31 / 0.667 = 46.5, so 47 frames. At 7 a second: 31 / 4.29 = 7.2, so 8 frames,
        // and the unheld count would be 44.3.
        int frames;  // to reach it from 10
    } cases[] = {{60, 40, 60}, {45, 41, 47}, {7, 41, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        const float frame = 1.0f / static_cast<float>(c.framesPerSecond);
        Counter& counter = engine.CreateObject("Counter").AddComponent<Counter>();
        counter.currentValue = 10;
        counter.targetValue = c.target;
        int32_t highest = 0;
        for (int i = 0; i < c.frames; ++i) {  // its first frame also counts one step
            EXPECT_LT(counter.currentValue, c.target) << "frame " << i;
            engine.Frame(frame);
            // Tracked on each frame, so a value above the target is caught even if a later frame
            // corrects it.
            highest = std::max(highest, counter.currentValue);
        }
        EXPECT_EQ(counter.currentValue, c.target);
        const int updates = counter.updates;
        engine.Frames(5, frame);
        EXPECT_EQ(highest, c.target);
        EXPECT_EQ(counter.currentValue, c.target);
        EXPECT_EQ(counter.updates, updates);  // on target: no more callbacks
        // Removed so that the counter of the next case runs alone.
        engine.Destroy(counter.Owner());
    }
}

TEST_F(CounterTest, ALowerTargetReversesTheCountInTheNextFrameAndStopsOnIt) {
    Counter& counter = engine.CreateObject("Counter").AddComponent<Counter>();
    counter.targetValue = 100;
    Frame(30);
    const int32_t reached = counter.currentValue;
    // Half a second at thirty a second gives about 15. More than 5 is needed so that the new
    // target below stays above zero.
    ASSERT_GT(reached, 5);
    counter.targetValue = reached - 5;
    Frame();
    EXPECT_LT(counter.currentValue, reached);
    // Going back 5 values takes about 10 frames. The rest show that the count stays on the target
    // and does not swing around it.
    Frame(60);
    EXPECT_EQ(counter.currentValue, reached - 5);
}

TEST_F(CounterTest, ACoinCounterStartsAtTheSavedBalanceAndPaysWhatItIsToldOnce) {
    SaveBalance(1500);
    CoinManager& wallet = CoinManager::Instance();
    CoinUI& counter = MakeCoinUI();
    Frame();
    EXPECT_EQ(counter.currentValue, 1500);
    EXPECT_EQ(Shown(counter), "1500");  // abbreviate off: plain digits

    // The counter itself passes the amount on to the wallet. Paying twice would show as 1510.
    Core::UpdateCoinEvent::Send(5);
    EXPECT_EQ(counter.targetValue, 1505);
    EXPECT_EQ(wallet.TotalCoins(), 1505);
    Frame(30);
    EXPECT_EQ(Shown(counter), "1505");
}

TEST_F(CounterTest, ACounterAtTheBalanceBoundStaysThereWhenCoinsArrive) {
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    SaveBalance(high);
    CoinManager& wallet = CoinManager::Instance();
    CoinUI& counter = MakeCoinUI();
    Frame();
    ASSERT_EQ(counter.targetValue, high);
    // Adding 5 to the largest int32_t would overflow, so both the target and the wallet have to
    // hold at the bound.
    Core::UpdateCoinEvent::Send(5);
    EXPECT_EQ(counter.targetValue, high);
    EXPECT_EQ(wallet.TotalCoins(), high);
    Seconds(2);
    EXPECT_EQ(counter.currentValue, high);

    counter.targetValue = low + 3;  // the other bound, for a negative amount
    // Ten below low + 3 would pass the lower bound by 7, so the target stops at low.
    counter.UpdateCoins(-10);
    EXPECT_EQ(counter.targetValue, low);
}

TEST_F(CounterTest, AnAbbreviatingCounterShowsTheShortForm) {
    SaveBalance(1500);
    CoinManager::Instance();
    CoinUI& counter = MakeCoinUI("Coins", true);
    Frame();
    EXPECT_EQ(Shown(counter), "1.50k");
}

TEST_F(CounterTest, EveryListeningCoinCounterPaysAndTheEndCounterOnlyShows) {
    CoinManager& wallet = CoinManager::Instance();
    MakeCoinUI("A");
    MakeCoinUI("B");
    Core::GenericText& label = MakeLabel(canvas, "End");
    auto& end = label.Owner().AddComponent<UiCoinEndLevelCounter>();
    end.counter = &label;
    end.numberOfCollectedCoins =
        &MakeRect(canvas, "Collected", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).Owner().AddComponent<engine::ui::Text>();
    Frame();
    // Each plain counter pays the full amount on its own, so the total grows with the number of
    // counters listening. The end counter keeps the 5 as a base for a multiplier that comes later,
    // and its target does not move.
    Core::UpdateCoinEvent::Send(5);
    EXPECT_EQ(wallet.TotalCoins(), 10);  // 5 from each plain counter
    EXPECT_EQ(end.numberOfCoins, 5);
    EXPECT_EQ(end.numberOfCollectedCoins->text, "5");
    EXPECT_EQ(end.targetValue, 0);
}

TEST_F(CounterTest, TheEndCounterPaysTheAnnouncedAmountTimesTheMultiplier) {
    CoinManager& wallet = CoinManager::Instance();
    Core::GenericText& label = MakeLabel(canvas, "End");
    auto& end = label.Owner().AddComponent<UiCoinEndLevelCounter>();
    end.counter = &label;
    Frame();
    // The order matters: the first event gives the base of 40, and the second multiplies it by 3
    // and pays 120.
    Core::UpdateCoinEvent::Send(40);
    Core::AddCoinToTheCounterEvent::Send(3);
    EXPECT_EQ(wallet.TotalCoins(), 120);
    EXPECT_EQ(end.targetValue, 120);
    // The collected-coins text was left unset above. That is logged, and the payment still goes
    // through.
    EXPECT_TRUE(capture.Contains("field 'numberOfCollectedCoins' is not set"));
    // Counting to 120 at thirty a second takes 4 s, so 5 s leave a margin.
    Seconds(5);
    EXPECT_EQ(label.GetContext(), "120");
}

TEST_F(CounterTest, ACounterShownAgainFollowsTheEventsAndCatchesUpOnWhatItMissed) {
    CoinManager& wallet = CoinManager::Instance();
    CoinUI& counter = MakeCoinUI();
    Frame();
    counter.Owner().SetActive(false);
    Core::UpdateCoinEvent::Send(7);  // heard by nobody: nothing paid
    EXPECT_EQ(wallet.TotalCoins(), 0);
    // This event reaches the wallet without the help of a counter, unlike the one above.
    Core::AddCoinEvent::Send(20, true);  // paid while it was hidden
    counter.Owner().SetActive(true);
    // Showing the counter again sets its target from the wallet at once, with no frame in between.
    // The next 5 is then added to 20, not to the old 0.
    EXPECT_EQ(counter.targetValue, 20);
    Core::UpdateCoinEvent::Send(5);
    EXPECT_EQ(counter.targetValue, 25);
    EXPECT_EQ(wallet.TotalCoins(), 25);
}

TEST_F(CounterTest, UpdateCoinCountersSetsTheTargetToTheSavedBalance) {
    CoinManager::Instance();
    CoinUI& counter = MakeCoinUI();
    Frame();
    Core::AddCoinEvent::Send(33, true);
    Core::UpdateCoinCountersEvent::Send();
    // No frame runs after the two events: the payment and the new target are both done by the time
    // Send returns.
    EXPECT_EQ(counter.targetValue, 33);
}

}  // namespace
}  // namespace coins_testing
