// The progression: the main counter and the per-core counters, advanced by ProgressionEvent and
// saved at once.

#include "game/events/game_events.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/scenes/progression_manager.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::ProgressionManager;
using Core::UserDataController;

// Adds an empty scene to the base fixture, so that the manager, a component created on first use,
// has a scene for its object. The helpers read the save without going through the manager, which
// lets a test tell stored counters from those in memory.
class ProgressionTest : public StackTest {
protected:
    ProgressionTest() { engine.CreateScene("Main"); }

    int32_t SavedMain() { return UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression; }
    std::map<std::string, int32_t> SavedCores() {
        return UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions;
    }
    // What a level change would load now: the current core and the level its counter picks.
    std::string CurrentLevel() {
        // The main counter picks the core and that core's own counter picks the level, giving A:A0
        // for a fresh save. The counters are read as they are now, so call this before the event
        // that advances them.
        auto& preparer = Core::LoaderDataPreparer::Instance();
        const std::string core = preparer.GetCurrentCore().Name();
        return core + ":" + preparer.GetActiveSceneBundleForCore(core).level->Name();
    }
};

TEST_F(ProgressionTest, AFirstStartIsAtZeroAndOneStepSavesBothCounters) {
    WriteCatalogue(OneCore());
    // Instance() also creates the manager, which has to exist before the event is sent because it
    // is the one that answers.
    EXPECT_EQ(ProgressionManager::Instance().MainProgression(), 0);
    Core::ProgressionEvent::Send();
    EXPECT_EQ(ProgressionManager::Instance().MainProgression(), 1);
    EXPECT_EQ(SavedMain(), 1);
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"CoreA", 1}}));
}

TEST_F(ProgressionTest, CoresNamedAAandBPlayTheirLevelsInTurn) {
    Catalogue catalogue;
    catalogue.environments = {"Env"};
    // The main counter wraps over the three entries as A, A, B, A, A, B. A's counter is 0, 1, 2, 3
    // at steps 0, 1, 3 and 4, and B's is 0 and 1 at steps 2 and 5. The saved 4 and 2 are the turns
    // each core had.
    catalogue.progression = {"A", "A", "B"};
    catalogue.cores = {{"A", {"A0", "A1", "A2", "A3"}, {}, {}}, {"B", {"B0", "B1"}, {}, {}}};
    WriteCatalogue(catalogue);
    std::vector<std::string> played;
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(ProgressionManager::Instance().MainProgression(), step);
        played.push_back(CurrentLevel());
        Core::ProgressionEvent::Send();
    }
    EXPECT_EQ(played, (std::vector<std::string>{"A:A0", "A:A1", "B:B0", "A:A2", "A:A3", "B:B1"}));
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"A", 4}, {"B", 2}}));
}

TEST_F(ProgressionTest, TheStatusRequestReportsTheMainCounter) {
    WriteCatalogue(OneCore());
    // The result is dropped; the call creates the manager so that it hears the events below.
    ProgressionManager::Instance();
    Core::ProgressionEvent::Send();
    Core::ProgressionEvent::Send();
    Core::ProgressionStatusEventArgs status;
    // The answer comes back in the argument object itself, so status is read after Send returns.
    Core::ProgressionStatusEvent::Send(status);
    EXPECT_EQ(status.levelIndex, 2);
}

TEST_F(ProgressionTest, ClearingSavesAFreshStartButKeepsTheCounterInMemory) {
    WriteCatalogue(OneCore());
    ProgressionManager& manager = ProgressionManager::Instance();
    Core::ProgressionEvent::Send();
    manager.ClearProgressions();
    EXPECT_EQ(SavedMain(), 0);
    EXPECT_TRUE(SavedCores().empty());
    EXPECT_EQ(manager.MainProgression(), 1);
}

TEST_F(ProgressionTest, CoreCountersAreReadAndWrittenThroughTheSave) {
    // Asked before anything is saved, since the default comes back for a core without an entry.
    // The second save for CoreA then replaces 2 by 3 and leaves CoreB's 9 alone.
    EXPECT_EQ(ProgressionManager::GetProgressionForCore("CoreA", 7), 7) << "no entry: the default";
    ProgressionManager::SaveProgressionForCore("CoreA", 2);
    ProgressionManager::SaveProgressionForCore("CoreB", 9);
    ProgressionManager::SaveProgressionForCore("CoreA", 3);
    EXPECT_EQ(ProgressionManager::GetProgressionForCore("CoreA", 0), 3);
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"CoreA", 3}, {"CoreB", 9}}));
}

TEST_F(ProgressionTest, AnEmptyProgressionListIsNamedToTheSender) {
    Catalogue catalogue = OneCore();
    catalogue.progression.clear();
    WriteCatalogue(catalogue);
    ProgressionManager::Instance();
    // With no entries there is no core to advance, and the exception passes through the bus to the
    // sender. The main counter still reads 0 afterwards, so the failed step stored no progress.
    EXPECT_THROW(Core::ProgressionEvent::Send(), std::out_of_range);
    EXPECT_TRUE(capture.Contains("ProgressionEvent")) << "the bus names the failing event";
    EXPECT_EQ(SavedMain(), 0);
}

TEST_F(ProgressionTest, ADestroyedManagerNoLongerAnswers) {
    WriteCatalogue(OneCore());
    // Destroy takes effect when a frame runs, hence the Step before the event. The last check uses
    // IsNull because Instance() would create a new manager.
    engine::Destroy(ProgressionManager::Instance().Owner());
    Step();
    Core::ProgressionEvent::Send();
    EXPECT_EQ(SavedMain(), 0);
    EXPECT_TRUE(ProgressionManager::IsNull());
}

}  // namespace
