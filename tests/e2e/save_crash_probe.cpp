// The two halves of the crash test of the save files (scripts/crash-saves), through the game's own
// writer, wallet, level reward and reader:
//   save_crash_probe write DIR   starts as the game does (replays a cut change, checks the save
//                                version), then plays level after level on from what the folder
//                                holds, saving as the game saves, until killed
//   save_crash_probe check DIR [COINS MAIN]
//                                starts as the game does and reads every record; exit 0 when the
//                                records are a state the writing passes through from COINS coins at
//                                main progression MAIN (the last check's), else 1 with what is wrong
// A level: kLevelCoins coins in flight, each paid and saved as the gameplay counter pays it; the
// win, its reward paid and saved with the core and main progressions as the game's win does (the
// progression saved before or after the reward hears of the win, by turns); the win screen's bonus
// tap paying the rest of kMultiplier x the reward; then the settings are damaged and repaired by the
// version check, as a start finds and mends them. Odd levels save through the writer thread, even
// ones at once, as the browser does and saves after the writer has finished.

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/persistent_path.h"
#include "game/coins/coin_manager.h"
#include "game/coins/coin_ui.h"
#include "game/coins/level_reward.h"
#include "game/events/game_events.h"
#include "game/persistence/main_user_data_saver.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/persistence/user_data_controller.h"

namespace {

using Core::SaveUtility;
using Core::SavingManager;

constexpr std::string_view kVersion = "1.0";
constexpr int32_t kLevelCoins = 3;
constexpr int32_t kReward = 20;  // the reward's base, above what a level collects
constexpr int32_t kMultiplier = 3;
// What storage gains at each step of a level, in order.
constexpr int32_t kAtWin = kLevelCoins + kReward;
constexpr int32_t kPerLevel = kLevelCoins + kMultiplier * kReward;

std::map<std::string, int32_t> CoresOf(int32_t main) { return {{"GameplayCore", main}, {"SecondCore", main}}; }

template <class T>
std::optional<T> Stored() {
    return SavingManager::ReadStoredData<T>("");
}

// The game's start: a cut change finished, the version checked (a settings repair cut short
// mended).
void Start() {
    SaveUtility::RecoverInterruptedSaves();  // a cut change finished here is reported, and fine
    Core::MainUserDataSaver::DeleteSaveFilesIfOldVersion(kVersion);
}

bool IsSettingsCopy(const std::string& name) {
    return name.starts_with("Core.GameSettingsSaveData.save" + std::string(SaveUtility::kCorruptSuffix));
}

void RemoveSettingsCopies(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (IsSettingsCopy(entry.path().filename().string())) std::filesystem::remove(entry.path());
}

// The playing state's end on a win, as the game's state machine sends it, and the progression
// saved on it as the progression manager saves it.
struct LevelFlow {
    int32_t main = 0;

    void OnWin() {
        Core::LevelEndedEvent::Send();
        Core::ProgressionEvent::Send();
        Core::GamePlayingEndedEvent::Send();
    }
    void OnProgression() {
        ++main;
        Core::CoreProgressionsSaveData cores;
        cores.coreProgressions = CoresOf(main);
        Core::MainProgressionSaveData record;
        record.mainProgression = main;
        Core::UserDataController::SaveDataTogether(cores, record, "");
    }
};

void PlayLevel(engine::Engine& engine, LevelFlow& flow) {
    engine::Object& ui = engine.CreateObject("GameUI");
    auto& reward = ui.AddComponent<Core::LevelReward>();
    reward.baseReward = kReward;
    ui.CreateChild("EndCounter").AddComponent<Core::UiCoinEndLevelCounter>();
    // Every other level the reward hears of the win before the state machine does.
    if ((flow.main + 1) % 2 == 0) {
        Core::PlayerWinEvent::Unsubscribe({&flow, &LevelFlow::OnWin});
        Core::PlayerWinEvent::Subscribe({&flow, &LevelFlow::OnWin});
    }
    engine.Frame(1.0f / 60.0f);
    for (int32_t coin = 0; coin < kLevelCoins; ++coin) {
        Core::CoinCollectEvent::Send(engine::Vec3(0.0f));
        Core::AddCoinEvent::Send(1, true);  // what the gameplay counter pays for it
        engine.Frame(1.0f / 60.0f);
    }
    Core::PlayerWinEvent::Send();
    engine.Frames(30);  // the reward announced to the win screen
    // The bonus tap, as the bonus button sends it.
    Core::UpdateCoinEvent::Send(reward.Reward());
    Core::AddCoinToTheCounterEvent::Send(kMultiplier);
    engine.Frame(1.0f / 60.0f);
    engine::Destroy(ui);
    engine.Frame(1.0f / 60.0f);
}

int Write(const std::filesystem::path& folder) {
    Start();
    // The copies of the settings damaged on purpose, once the start has seen them.
    RemoveSettingsCopies(folder);
    LevelFlow flow;
    if (const auto main = Stored<Core::MainProgressionSaveData>()) flow.main = main->mainProgression;
    engine::Engine engine;
    Core::PlayerWinEvent::Subscribe({&flow, &LevelFlow::OnWin});
    Core::ProgressionEvent::Subscribe({&flow, &LevelFlow::OnProgression});
    Core::CoinManager::Instance();  // the wallet, at the saved balance
    std::puts("writing");
    std::fflush(stdout);
    engine::log::SetPrinting(false);  // the repair's warnings come every round
    const std::filesystem::path settingsFile = folder / "Core.GameSettingsSaveData.save";
    for (;;) {
        if ((flow.main + 1) % 2 == 1)
            SaveUtility::StartBackgroundWrites();
        else
            SaveUtility::FinishBackgroundWrites();
        PlayLevel(engine, flow);
        const std::string_view damage = "no record";
        engine::storage::WriteFileAtomically(settingsFile,
                                             {reinterpret_cast<const uint8_t*>(damage.data()), damage.size()});
        Core::MainUserDataSaver::DeleteSaveFilesIfOldVersion(kVersion);
        RemoveSettingsCopies(folder);
    }
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "save_crash_probe: %s\n", problem.c_str());
    return 1;
}

// Whether storage can hold `coins` at `main` on the way from `fromCoins` at `fromMain`: the
// writer starts over at the level after `fromMain`, and each save is on storage only after the
// ones before it.
bool Reachable(int32_t coins, int32_t main, int32_t fromCoins, int32_t fromMain) {
    const int64_t levels = int64_t{main} - fromMain;
    if (levels < 0) return false;
    // The gain since the last win on storage, or since the start when there was none.
    const int64_t gain = int64_t{coins} - fromCoins - (levels == 0 ? 0 : kPerLevel * (levels - 1) + kAtWin);
    if (levels == 0) return gain >= 0 && gain <= kLevelCoins;
    return gain == 0 || (gain >= kPerLevel - kAtWin && gain <= kPerLevel - kAtWin + kLevelCoins);
}

int Check(const std::filesystem::path& folder, int32_t fromCoins, int32_t fromMain) {
    const auto coins = Stored<Core::CoinSaveData>();
    const auto cores = Stored<Core::CoreProgressionsSaveData>();
    const auto main = Stored<Core::MainProgressionSaveData>();
    const auto settings = Stored<Core::GameSettingsSaveData>();
    const int32_t c = coins ? coins->coinAmount : 0;
    const int32_t m = main ? main->mainProgression : 0;
    const int32_t k = cores && !cores->coreProgressions.empty() ? cores->coreProgressions.begin()->second : 0;
    const std::string v = settings && settings->version ? *settings->version : "";
    std::printf("coins %d, cores %d, main %d, settings '%s'\n", c, k, m, v.c_str());
    if (cores && cores->coreProgressions != CoresOf(k)) return Fail("the core progressions are not of one level");
    if (k != m) return Fail("the core and main progressions were saved together but differ");
    if (v != kVersion) return Fail("the settings hold no version of the game after the start");
    if (m < fromMain) return Fail("the main progression went back from " + std::to_string(fromMain));
    if (c < fromCoins) return Fail("the coins went back from " + std::to_string(fromCoins));
    if (!Reachable(c, m, fromCoins, fromMain))
        return Fail("coins " + std::to_string(c) + " at main " + std::to_string(m) +
                    " are no state of the saves from coins " + std::to_string(fromCoins) + " at main " +
                    std::to_string(fromMain) + ": a level advanced without its reward, or a save lost");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(SaveUtility::kCorruptSuffix) != std::string::npos && !IsSettingsCopy(name))
            return Fail(name + ": a file could not be read");
        if (name.ends_with(".tmp") && SaveUtility::IsGameFileName(name))
            return Fail(name + ": a temporary file outlived the start");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool write = argc == 3 && std::string_view(argv[1]) == "write";
    const bool check = (argc == 3 || argc == 5) && std::string_view(argv[1]) == "check";
    if (!write && !check) {
        Fail("usage: save_crash_probe write DIR | check DIR [COINS MAIN]");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    engine::storage::SetPersistentDataPath(folder);
    try {
        if (write) return Write(folder);
        {
            engine::log::Capture startLog;  // a repair cut short is reported, and fine
            Start();
        }
        engine::log::Capture capture;
        const int result = argc == 5 ? Check(folder, std::stoi(argv[3]), std::stoi(argv[4])) : Check(folder, 0, 0);
        if (result == 0 && !capture.Texts().empty()) return Fail("reading the saves logged: " + capture.Texts()[0]);
        return result;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
