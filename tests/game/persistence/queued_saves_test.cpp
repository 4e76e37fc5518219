// Saves queued for the writer thread while the game plays: read back at once, written in order,
// failures logged, nothing left behind when the writer finishes.

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"
#include "tests/game/persistence/save_folder.h"

namespace {

using namespace persistence_testing;
using Core::CoinSaveData;
using Core::CoreProgressionsSaveData;
using Core::MainProgressionSaveData;
using Core::SaveUtility;
using Core::UserDataController;

// Runs each test with the writer thread started. The base fixture is constructed before the thread
// starts and destroyed after it has finished, so the save folder outlives the writes.
class QueuedSaves : public SaveFolderTest {
protected:
    QueuedSaves() { SaveUtility::StartBackgroundWrites(); }
    ~QueuedSaves() override {
        // The writer is finished before the hook is removed, so no queued write is still under way
        // when the hook changes.
        SaveUtility::FinishBackgroundWrites();
        engine::storage::SetBeforeRenameHook({});
    }

    static CoinSaveData Coins(int32_t amount) {
        CoinSaveData coins;
        coins.coinAmount = amount;
        return coins;
    }
};

TEST_F(QueuedSaves, ASaveReturnsBeforeStorageHasItAndIsReadBackAtOnce) {
    // The writer is held just before its rename, with the new content flushed but not in place.
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Lets the hook block on its first call alone: exchange returns false once and true from then
    // on. The second save reaches the hook too, and a second set_value on the promise would throw.
    std::atomic<bool> held{false};
    engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path&) {
        if (held.exchange(true)) return;
        reached.set_value();
        released.wait();
    });
    UserDataController::SaveData(Coins(40), "");
    // Returns once the writer is inside the hook, so the checks below run at a known point of the
    // write and do not depend on timing.
    reached.get_future().wait();

    EXPECT_FALSE(fs::exists(File("Core.CoinSaveData")));
    // A queued save already counts as an existing file, although the folder has none yet.
    EXPECT_TRUE(SaveUtility::FileExists("Core.CoinSaveData"));
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 40);
    // A second save of the same record while the first is being written is the one read.
    UserDataController::SaveData(Coins(41), "");
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 41);

    // Must come before FinishBackgroundWrites, which waits for the writer; with the hook still
    // blocked, neither would ever return.
    release.set_value();
    SaveUtility::FinishBackgroundWrites();
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Core.CoinSaveData.save"});
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 41);
}

TEST_F(QueuedSaves, WritesLandInTheOrderTheyWereMadeWhateverTheirPath) {
    for (int32_t amount = 1; amount <= 20; ++amount) {
        UserDataController::SaveData(Coins(amount), "");
        // Whichever of the writes has landed by now, the read must give the newest amount, so the
        // queue is consulted ahead of the file.
        ASSERT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, amount);
    }
    // A direct save waits for the queue, so the queue cannot overwrite it afterwards.
    Core::SavingManager::SaveData(Coins(100), "");
    CoreProgressionsSaveData cores;
    MainProgressionSaveData main;
    for (int32_t step = 1; step <= 5; ++step) {
        cores.coreProgressions["GameplayCore"] = step;
        main.mainProgression = step;
        UserDataController::SaveDataTogether(cores, main, "");
    }
    // Read once while writes may still be queued and again below after the writer has finished:
    // both must show the last step, 5.
    EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 5);
    SaveUtility::FinishBackgroundWrites();

    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 100);
    EXPECT_EQ(UserDataController::ReadData<CoreProgressionsSaveData>("").coreProgressions.at("GameplayCore"), 5);
    EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 5);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"Core.CoinSaveData.save", "Core.CoreProgressionsSaveData.save",
                                                       "Core.MainProgressionSaveData.save"}))
        << "no journal and no temporary file is left";
}

TEST_F(QueuedSaves, AWriteThatFailsIsLoggedOnceAndTheFileKeepsItsLastContent) {
    UserDataController::SaveData(Coins(40), "");
    // Puts 40 on storage first, so that there is an earlier content for the failed write to leave
    // alone.
    SaveUtility::WaitForQueuedWrites();
    // A folder where the temporary file should go makes the write fail before anything can be
    // renamed over the real file.
    fs::create_directory(engine::storage::TemporaryPathFor(File("Core.CoinSaveData")));
    capture.Clear();
    // The save returns normally because the failure happens later on the writer thread, where the
    // log is what reports it.
    EXPECT_NO_THROW(UserDataController::SaveData(Coins(41), ""));
    SaveUtility::WaitForQueuedWrites();

    ASSERT_EQ(capture.Count(engine::log::Level::Error), 1) << ::testing::PrintToString(capture.Texts());
    EXPECT_TRUE(capture.Contains("Save failed: cannot write " + File("Core.CoinSaveData").string()));
    // The failed 41 is no longer served from the queue either; the read falls back to the file.
    EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 40);
}

TEST_F(QueuedSaves, OnceTheWriterHasFinishedASaveIsOnStorageWhenItReturns) {
    SaveUtility::FinishBackgroundWrites();
    UserDataController::SaveData(Coins(7), "");
    EXPECT_TRUE(fs::exists(File("Core.CoinSaveData")));
    // And a failure is the caller's again.
    fs::create_directory(engine::storage::TemporaryPathFor(File("Core.CoinSaveData")));
    // Without the writer thread the write happens inside the call, so the error reaches the caller
    // as an exception instead of a log line.
    EXPECT_THROW(Core::SavingManager::QueueSaveData(Coins(8), ""), std::system_error);
}

// Saves of several handlers of one moment, held: read at once, on storage as one change through
// the journal once the last hold goes, the newest content of a record saved twice. With the writer
// thread and without (the browser, a writer finished).
TEST_F(QueuedSaves, SavesMadeWhileHeldAreReadAtOnceAndStoredAsOneChangeWhenTheLastHoldGoes) {
    for (const bool thread : {true, false}) {
        SCOPED_TRACE(thread ? "with the writer thread" : "written at once");
        if (!thread) SaveUtility::FinishBackgroundWrites();
        // Empties the folder, so files from the pass with the thread cannot satisfy the checks of
        // the pass without it.
        for (const std::string& name : Names(folder)) fs::remove(folder / name);
        std::mutex mutex;
        std::vector<std::string> renamed;
        engine::storage::SetBeforeRenameHook([&](const fs::path&, const fs::path& target) {
            // In the first pass the hook runs on the writer thread while the vector belongs to the
            // test's thread.
            std::lock_guard lock(mutex);
            renamed.push_back(target.filename().string());
        });
        {
            const SaveUtility::Hold outer;
            UserDataController::SaveData(Coins(10), "");
            {
                // Holds nest: the end of this one must not let the saves go, because the outer one
                // is still alive.
                const SaveUtility::Hold inner;
                CoreProgressionsSaveData cores;
                cores.coreProgressions = {{"GameplayCore", 3}};
                MainProgressionSaveData main;
                main.mainProgression = 3;
                UserDataController::SaveDataTogether(cores, main, "");
            }
            UserDataController::SaveData(Coins(30), "");
            // Must return although saves are being held: it waits for writes that were let go, not
            // for the held ones. Otherwise it would block here, since the hold ends further down
            // on this same thread.
            SaveUtility::WaitForQueuedWrites();
            EXPECT_TRUE(renamed.empty()) << "nothing goes while a hold is left";
            EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 30);
            EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 3);
            EXPECT_TRUE(SaveUtility::FileExists("Core.CoreProgressionsSaveData"));
        }
        SaveUtility::WaitForQueuedWrites();
        // The journal is put in place before any of the records it covers. The coins were saved
        // twice, as 10 and then 30, but are renamed once.
        EXPECT_EQ(renamed, (std::vector<std::string>{std::string(SaveUtility::kJournalName), "Core.CoinSaveData.save",
                                                     "Core.CoreProgressionsSaveData.save",
                                                     "Core.MainProgressionSaveData.save"}));
        // The hook refers to `mutex` and `renamed`, which end with this pass of the loop, so it is
        // removed before they go.
        engine::storage::SetBeforeRenameHook({});
        EXPECT_EQ(UserDataController::ReadData<CoinSaveData>("").coinAmount, 30);
        EXPECT_EQ(UserDataController::ReadData<MainProgressionSaveData>("").mainProgression, 3);
    }
}

}  // namespace
