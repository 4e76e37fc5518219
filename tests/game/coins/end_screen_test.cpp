// The end screen: the bonus multiplier and the no-thanks button (the unlock progress: unlock_test.cpp).

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/coins/bonus_multiplier.h"
#include "game/coins/coin_manager.h"
#include "game/coins/coin_ui.h"
#include "tests/game/coins/coins_fixture.h"

namespace coins_testing {
namespace {

using Core::BonusScaleButton;

// Members are built in declared order, and each needs the one before it: the track is made on the
// canvas and the indicator on the track. The indicator's x is an offset on the track, with 0 at
// its centre.
struct BonusTest : CoinsTest {
    Object& canvas = MakeCanvas();
    engine::ui::RectTransform& track = MakeRect(canvas, "Track", Vec2(0.5f), Vec2(0.0f), Vec2(800.0f, 60.0f));
    engine::ui::RectTransform& indicator = MakeRect(track.Owner(), "Indicator", Vec2(0.5f), Vec2(0.0f), Vec2(20.0f));

    // The four bounds are distances from the centre, and red, at 400, is half the track's width of
    // 800. At speed 600 the indicator covers that in about 0.67 seconds.
    BonusScaleButton& MakeButton() {
        auto& button = engine.CreateObject("Bonus").AddComponent<BonusScaleButton>();
        button.indector = &indicator;
        button.multiplyLabel =
            &MakeRect(canvas, "Label", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).Owner().AddComponent<engine::ui::Text>();
        button.green = 100;
        button.yellow = 200;
        button.orange = 300;
        button.red = 400;
        button.speed = 600;
        return button;
    }
    void PlaceIndicator(float x) { indicator.anchoredPosition.x = x; }
};

// A distance equal to a bound already belongs to the next zone out: 99.9 pays 5 and 100 pays 4.
// The sign of x does not count, and past the red bound, as at 450, the multiplier stays 2.
TEST_F(BonusTest, TheZonesAreStrictFromFiveAtTheCentreToTwoAtTheEdges) {
    BonusScaleButton& button = MakeButton();
    const struct {
        float x;
        float multiplier;
    } cases[] = {{0, 5}, {99.9f, 5}, {100, 4}, {-100, 4}, {199, 4}, {200, 3}, {-299, 3}, {300, 2}, {-300, 2}, {450, 2}};
    for (const auto& c : cases) {
        PlaceIndicator(c.x);
        EXPECT_EQ(button.CheckHowMuchWeNeedToMultiply(), c.multiplier) << c.x;
    }
}

// The tap sends the base of 120 and then the multiplier 5. The end counter, which has to exist for
// this, multiplies them and sends the 600 to the wallet. Sending 600 as the base would pay 3000.
TEST_F(BonusTest, ATapAtTheCentreAnnouncesTheBaseAndPaysItFiveTimesThenLoadsThreeSecondsLater) {
    RecordEvents();
    Core::CoinManager& wallet = Core::CoinManager::Instance();
    Core::GenericText& label = MakeLabel(canvas, "End");
    auto& end = label.Owner().AddComponent<Core::UiCoinEndLevelCounter>();
    end.counter = &label;
    BonusScaleButton& button = MakeButton();
    // Uses up the indicator's wait. It is then put on the centre and given one frame, which leaves
    // it in the middle zone.
    Seconds(2.0f);
    PlaceIndicator(0.0f);
    Frame();
    EXPECT_EQ(button.multiplyLabel->text, "600");  // 5 x 120
    journal.clear();

    button.OnClick();
    EXPECT_EQ(journal, (Journal{"Update 120", "AddToCounter 5", "Add 600 save"}));
    EXPECT_EQ(wallet.TotalCoins(), 600);  // what the label promised, multiplied once
    EXPECT_EQ(button.multiplyLabel->text, "600");
    const float x = indicator.anchoredPosition.x;
    // 2.9 and then 0.2 seconds bracket the three-second delay, so an early load fails as well as a
    // late one.
    Seconds(2.9f);
    EXPECT_EQ(indicator.anchoredPosition.x, x);  // stopped for good
    EXPECT_EQ(journal.size(), 3u);
    Seconds(0.2f);
    EXPECT_EQ(journal.back(), "Load");

    button.OnClick();  // a second tap pays and loads nothing more
    Seconds(4.0f);
    EXPECT_EQ(wallet.TotalCoins(), 600);
    EXPECT_EQ(journal.size(), 4u);
}

// The base reward was paid at the win: the counter starts without it and counts the whole up,
// the tap pays only what the bonus adds, and no thanks pays nothing more.
TEST_F(BonusTest, AfterARewardPaidAtTheWinTheCounterCountsItUpAndOnlyTheBonusIsPaid) {
    RecordEvents();
    Core::CoinManager& wallet = Core::CoinManager::Instance();
    wallet.AddCoins(50, true);
    wallet.BankReward(120);
    Core::GenericText& label = MakeLabel(canvas, "End");
    auto& end = label.Owner().AddComponent<Core::UiCoinEndLevelCounter>();
    end.counter = &label;
    BonusScaleButton& button = MakeButton();
    Seconds(2.0f);
    EXPECT_EQ(end.currentValue, 50);
    PlaceIndicator(0.0f);
    Frame();
    journal.clear();

    button.OnClick();
    EXPECT_EQ(journal, (Journal{"Update 120", "AddToCounter 5", "Add 480 save"}));
    EXPECT_EQ(wallet.TotalCoins(), 50 + 600);
    EXPECT_EQ(end.targetValue, 50 + 600);
    Seconds(1.0f);
    EXPECT_GT(end.currentValue, 50) << "counting up";

    wallet.BankReward(120);  // the next win, declined
    Core::UpdateCoinEvent::Send(120);
    journal.clear();
    Core::AddCoinToTheCounterEvent::Send(1);
    EXPECT_EQ(journal, (Journal{"AddToCounter 1"}));
    EXPECT_EQ(wallet.TotalCoins(), 50 + 600 + 120);
    EXPECT_EQ(end.targetValue, 50 + 600 + 120);
}

TEST_F(BonusTest, TheIndicatorWaitsTwoSecondsThenSweepsAndTurnsPastTheRedBound) {
    BonusScaleButton& button = MakeButton();
    Seconds(1.9f);
    EXPECT_EQ(indicator.anchoredPosition.x, 0.0f);
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        Frame();
        indicator.LocalRect();
        lowest = std::min(lowest, indicator.anchoredPosition.x);
        highest = std::max(highest, indicator.anchoredPosition.x);
    }
    // The indicator turns only after it has passed red, so it may overshoot by one step at most;
    // 0.01 allows for float rounding.
    const float step = button.speed * kFrame;
    EXPECT_GT(highest, button.red);
    EXPECT_LE(highest, button.red + step + 0.01f);
    EXPECT_LT(lowest, -button.red);
    EXPECT_GE(lowest, -button.red - step - 0.01f);
}

// The label is what the player reads when tapping: on every frame of the sweep, zone changes
// included, it names the zone the indicator is drawn in.
TEST_F(BonusTest, OnEveryFrameOfTheSweepTheLabelShowsWhatATapWouldPay) {
    BonusScaleButton& button = MakeButton();
    Seconds(2.0f);
    int zoneChanges = 0;
    float last = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frame();
        const float multiplier = button.CheckHowMuchWeNeedToMultiply();
        // The first frame has no earlier multiplier to compare with, so it is not counted as a
        // change.
        zoneChanges += i > 0 && multiplier != last;
        last = multiplier;
        EXPECT_EQ(button.multiplyLabel->text, std::to_string(static_cast<int>(multiplier * 120))) << "frame " << i;
    }
    // From 5 through 4 and 3 to 2 is three changes. Without this check the loop would also pass on
    // an indicator that never moved.
    EXPECT_GE(zoneChanges, 3);
}

// Stopped time holds the indicator, yet the load runs on time that ignores the scale. No end
// counter exists here, so the journal shows no payment after the multiplier.
TEST_F(BonusTest, WithTimeStoppedTheIndicatorStandsButTheLoadStillComes) {
    RecordEvents();
    BonusScaleButton& button = MakeButton();
    engine::Time::SetTimeScale(0.0f);
    Seconds(3.0f);
    EXPECT_EQ(indicator.anchoredPosition.x, 0.0f);
    button.OnClick();  // during the wait: the zone of the starting place
    Seconds(3.1f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(journal, (Journal{"Update 120", "AddToCounter 5", "Load"}));
}

TEST_F(BonusTest, NoThanksStaysHiddenSixSecondsEachTimeTheScreenShowsAndPaysOnce) {
    RecordEvents();
    Object& screen = canvas.CreateChild("WinScreen");
    screen.SetActive(false);  // set up as content is: fields first, then shown
    Object& noThanks = screen.CreateChild("NoThanks");
    auto& decline = noThanks.AddComponent<Core::NoThanksButton>();
    screen.AddComponent<Core::UiEndLevelControl>().noThanksButton = &noThanks;
    engine::Time::SetTimeScale(0.0f);  // six real seconds, with the game's time stopped or not
    screen.SetActive(true);
    Frame();
    EXPECT_FALSE(noThanks.ActiveSelf());
    Seconds(5.9f);
    EXPECT_FALSE(noThanks.ActiveSelf());
    Seconds(0.2f);
    EXPECT_TRUE(noThanks.ActiveSelf());
    engine::Time::SetTimeScale(1.0f);

    screen.SetActive(false);
    screen.SetActive(true);
    Seconds(3.0f);
    screen.SetActive(false);
    screen.SetActive(true);
    Seconds(5.9f);  // the show pending from the earlier enable does not come early
    EXPECT_FALSE(noThanks.ActiveSelf());
    Seconds(0.2f);
    ASSERT_TRUE(noThanks.ActiveSelf());

    decline.SendLoadNextLevelEvent();
    decline.SendLoadNextLevelEvent();
    Seconds(3.1f);
    EXPECT_EQ(journal, (Journal{"AddToCounter 1", "Load"}));
    EXPECT_FALSE(noThanks.ActiveSelf());                         // the reward is taken
    EXPECT_EQ(capture.Count("field 'Animator' is missing"), 1);  // no animator here: nothing to play
}

TEST_F(BonusTest, AfterTheBonusIsTakenTheNoThanksButtonDoesNotComeBack) {
    Object& screen = canvas.CreateChild("WinScreen");
    screen.SetActive(false);
    Object& noThanks = screen.CreateChild("NoThanks");
    screen.AddComponent<Core::UiEndLevelControl>().noThanksButton = &noThanks;
    screen.SetActive(true);
    BonusScaleButton& button = MakeButton();
    Frame();
    button.OnClick();
    // By now the six-second show is overdue, so a button that is still hidden was held back by the
    // tap on the bonus.
    Seconds(7.0f);
    EXPECT_FALSE(noThanks.ActiveSelf());
}

}  // namespace
}  // namespace coins_testing
