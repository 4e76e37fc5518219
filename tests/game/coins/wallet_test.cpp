// The coin wallet: events in, the balance and its save file out.

#include <fstream>

#include "engine/nrbf/reader.h"
#include "game/coins/coin_manager.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/coins/coins_fixture.h"

namespace coins_testing {
namespace {

using Core::AddCoinEvent;
using Core::CoinManager;
using Core::CoinSaveData;
using Core::ReduceCoinEvent;

struct WalletTest : CoinsTest {
    // The wallet takes this amount up only if it is set up afterwards.
    void SaveBalance(int32_t coins) {
        CoinSaveData record;
        record.coinAmount = coins;
        Core::UserDataController::SaveData(record, "");
    }
    int32_t SavedBalance() { return Core::UserDataController::ReadData<CoinSaveData>("").coinAmount; }
    // The event hands over args itself and the wallet writes its answer into it, so the balance
    // can be read as soon as Send() returns.
    int32_t Requested() {
        Core::RequestCoinEventArgs args;
        Core::RequestCoinEvent::Send(args);
        return args.numberOfCoins;
    }
};

TEST_F(WalletTest, AFreshInstallHoldsNothingAndWritesNoFile) {
    EXPECT_EQ(CoinManager::Instance().TotalCoins(), 0);
    EXPECT_EQ(Requested(), 0);
    EXPECT_FALSE(fs::exists(CoinFile()));
}

TEST_F(WalletTest, AdditionsWaitInTheCacheUntilASavingOneMergesAndWritesThem) {
    SaveBalance(7);
    CoinManager& wallet = CoinManager::Instance();
    AddCoinEvent::Send(30, false);
    EXPECT_EQ(wallet.TotalCoins(), 7);
    EXPECT_EQ(wallet.coinsInCache, 30);
    EXPECT_EQ(Requested(), 7);  // unsaved coins are not reported
    EXPECT_EQ(SavedBalance(), 7);

    // The saving addition merges the cached 30 along with its own 20: 7 + 30 + 20 = 57.
    AddCoinEvent::Send(20, true);
    EXPECT_EQ(wallet.TotalCoins(), 57);
    EXPECT_EQ(wallet.coinsInCache, 0);
    EXPECT_EQ(SavedBalance(), 57);
    EXPECT_EQ(Requested(), 57);
}

TEST_F(WalletTest, TheWalletSurvivesSceneChangesAndReadsTheSaveOnlyAtSetUp) {
    SaveBalance(40);
    CoinManager& wallet = CoinManager::Instance();
    SaveBalance(1000);  // written behind its back: the in-memory balance is the truth
    EXPECT_EQ(wallet.TotalCoins(), 40);
    // Living in the persistent scene keeps the wallet alive when other scenes are changed.
    EXPECT_EQ(wallet.Owner().GetScene(), &engine.PersistentScene());
}

// A spend must not be negative and must stay below balance plus cache, so the last coin cannot be
// spent: 99 of 100 leaves 1, while 100 is refused. With 10 saved and 50 unsaved, 55 passes and
// leaves 5.
TEST_F(WalletTest, SpendingIsRefusedWhenItAsksForTheWholeTrueBalanceOrMore) {
    struct Case {
        const char* name;
        int32_t saved;
        int32_t unsavedAdd;  // sent first, without saving
        int32_t spend;
        bool refused;
        int32_t balanceAfter;  // saved, after a saving spend
    };
    const Case cases[] = {
        {"more than held", 100, 0, 101, true, 100},    {"exactly what is held", 100, 0, 100, true, 100},
        {"one less than held", 100, 0, 99, false, 1},  {"nothing held", 0, 0, 1, true, 0},
        {"unsaved coins count", 10, 50, 55, false, 5}, {"a negative amount would add coins", 10, 0, -5, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveBalance(c.saved);
        // The wallet reads the file only at set-up, so each case destroys the old one, lets a
        // frame finish the removal and has Instance() build another from the new balance.
        engine::Engine::Current().Destroy(CoinManager::Instance().Owner());
        Frame();
        CoinManager& wallet = CoinManager::Instance();
        capture.Clear();
        if (c.unsavedAdd) AddCoinEvent::Send(c.unsavedAdd, false);
        // HasCoins() accepts the negative amount; refusing it is left to the spend itself.
        EXPECT_EQ(wallet.HasCoins(c.spend), !c.refused || c.spend < 0);
        ReduceCoinEvent::Send(c.spend, true);
        EXPECT_EQ(capture.Count("Doesnt have enough money! Returning."), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(SavedBalance(), c.saved);  // nothing saved
        } else {
            EXPECT_EQ(wallet.TotalCoins(), c.balanceAfter);
            EXPECT_EQ(SavedBalance(), c.balanceAfter);
        }
    }
}

// The second 99 must be weighed against the 1 that is left, not against the 100 still in the file;
// otherwise the save would write -98.
TEST_F(WalletTest, UnsavedSpendsCannotTakeTheBalanceBelowZero) {
    SaveBalance(100);
    CoinManager& wallet = CoinManager::Instance();
    ReduceCoinEvent::Send(99, false);
    ReduceCoinEvent::Send(99, false);  // only 1 is left
    EXPECT_EQ(capture.Count("Doesnt have enough money! Returning."), 1);
    Core::SaveCoinEvent::Send();
    EXPECT_EQ(wallet.TotalCoins(), 1);
    EXPECT_EQ(SavedBalance(), 1);
}

// 2147483642 + 10 does not fit in int32_t, so the sum is held at 2147483647 and the overflow is
// logged.
TEST_F(WalletTest, ABalanceAtTheTopOfTheRangeStopsThereInsteadOfWrappingNegative) {
    SaveBalance(std::numeric_limits<int32_t>::max() - 5);
    CoinManager& wallet = CoinManager::Instance();
    AddCoinEvent::Send(10, true);
    EXPECT_EQ(wallet.TotalCoins(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SavedBalance(), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(capture.Contains("out of range"));
}

// Parses the raw file instead of loading it through the controller, so the class and member names
// stored in it are tested too. Renaming the C++ type or field must not change them.
TEST_F(WalletTest, SaveCoinsWritesTheRecordAsTheGameFormatNamesIt) {
    CoinManager::Instance();
    AddCoinEvent::Send(250, false);
    Core::SaveCoinEvent::Send();
    ASSERT_TRUE(fs::exists(CoinFile()));
    std::ifstream in(CoinFile(), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const engine::nrbf::ClassObject root = engine::nrbf::Read(bytes);
    EXPECT_EQ(root.className, "Core.CoinSaveData");
    ASSERT_EQ(root.members.size(), 1u);
    EXPECT_EQ(root.members[0].name, "coinAmount");
    // As() gives a null pointer when the stored type differs, so this has to stop the test before
    // the dereference below.
    ASSERT_NE(root.members[0].value.As<int32_t>(), nullptr);
    EXPECT_EQ(*root.members[0].value.As<int32_t>(), 250);

    // A new run reads it back.
    engine::Engine::Current().Destroy(CoinManager::Instance().Owner());
    Frame();
    EXPECT_EQ(CoinManager::Instance().TotalCoins(), 250);
}

TEST_F(WalletTest, ABrokenCoinFileReadsAsNoCoinsWithAWarningAndIsKeptAside) {
    {
        // The inner block closes the stream, so the text is in the file before the wallet reads
        // it.
        std::ofstream out(CoinFile(), std::ios::binary);
        out << "not a save file";
    }
    EXPECT_EQ(CoinManager::Instance().TotalCoins(), 0);
    EXPECT_TRUE(capture.Contains("Core.CoinSaveData.save cannot be read"));
    EXPECT_TRUE(fs::exists(folder / "Core.CoinSaveData.save.corrupt"));
    AddCoinEvent::Send(5, true);
    EXPECT_EQ(SavedBalance(), 5);
}

}  // namespace
}  // namespace coins_testing
