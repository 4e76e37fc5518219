// The two halves of the crash test of the save files (scripts/crash-saves), through the game's own
// writer and reader:
//   save_crash_probe write DIR   starts as the game does (replays a cut change, checks the save
//                                version), then saves the records again and again, each round
//                                one higher, from the first round not wholly written, until killed
//   save_crash_probe check DIR [LEAST]
//                                starts as the game does and reads every record; exit 0 when each
//                                holds whole content of one round, the rounds follow the order of
//                                writing and the main progression is at least LEAST, else 1 with
//                                what is wrong
// A round n writes: coins n; core progressions and main progression n together; then the settings
// are damaged and repaired by the version check, as a start finds and mends them.

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/persistent_path.h"
#include "game/persistence/main_user_data_saver.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"

namespace {

using Core::SaveUtility;
using Core::SavingManager;

constexpr std::string_view kVersion = "1.0";

std::map<std::string, int32_t> CoresOf(int32_t round) { return {{"GameplayCore", round}, {"SecondCore", round}}; }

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

int Write(const std::filesystem::path& folder) {
    Start();
    // The copies of the settings damaged on purpose, once the start has seen them.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (IsSettingsCopy(entry.path().filename().string())) std::filesystem::remove(entry.path());
    const std::optional<Core::CoinSaveData> coins = Stored<Core::CoinSaveData>();
    const int32_t last = coins ? coins->coinAmount : 0;
    std::puts("writing");
    std::fflush(stdout);
    engine::log::SetPrinting(false);  // the repair's warnings come every round
    const std::filesystem::path settingsFile = folder / "Core.GameSettingsSaveData.save";
    for (int32_t round = last + 1;; ++round) {
        Core::CoinSaveData coin;
        coin.coinAmount = round;
        SavingManager::SaveData(coin, "");
        Core::CoreProgressionsSaveData cores;
        cores.coreProgressions = CoresOf(round);
        Core::MainProgressionSaveData main;
        main.mainProgression = round;
        SavingManager::SaveDataTogether(cores, main, "");
        const std::string_view damage = "no record";
        engine::platform::WriteFileAtomically(settingsFile,
                                              {reinterpret_cast<const uint8_t*>(damage.data()), damage.size()});
        Core::MainUserDataSaver::DeleteSaveFilesIfOldVersion(kVersion);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (IsSettingsCopy(entry.path().filename().string())) std::filesystem::remove(entry.path());
    }
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "save_crash_probe: %s\n", problem.c_str());
    return 1;
}

int Check(const std::filesystem::path& folder, int32_t least) {
    const auto coins = Stored<Core::CoinSaveData>();
    const auto cores = Stored<Core::CoreProgressionsSaveData>();
    const auto main = Stored<Core::MainProgressionSaveData>();
    const auto settings = Stored<Core::GameSettingsSaveData>();
    const int32_t c = coins ? coins->coinAmount : 0;
    const int32_t m = main ? main->mainProgression : 0;
    const int32_t k = cores && !cores->coreProgressions.empty() ? cores->coreProgressions.begin()->second : 0;
    const std::string v = settings && settings->version ? *settings->version : "";
    std::printf("coins %d, cores %d, main %d, settings '%s'\n", c, k, m, v.c_str());
    if (cores && cores->coreProgressions != CoresOf(k)) return Fail("the core progressions are not of one round");
    if (k != m) return Fail("the core and main progressions were saved together but differ");
    if (v != kVersion) return Fail("the settings hold no version of the game after the start");
    // Written in the order coins, progressions: the second lags the first by at most a round.
    if (!(c >= k && k >= c - 1)) return Fail("the records are not of consecutive rounds in writing order");
    if (m < least) return Fail("the main progression went back from " + std::to_string(least));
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
    const bool check = (argc == 3 || argc == 4) && std::string_view(argv[1]) == "check";
    if (!write && !check) {
        Fail("usage: save_crash_probe write DIR | check DIR [LEAST]");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    engine::platform::SetPersistentDataPath(folder);
    try {
        if (write) return Write(folder);
        {
            engine::log::Capture startLog;  // a repair cut short is reported, and fine
            Start();
        }
        engine::log::Capture capture;
        const int result = Check(folder, argc == 4 ? std::stoi(argv[3]) : 0);
        if (result == 0 && !capture.Texts().empty()) return Fail("reading the saves logged: " + capture.Texts()[0]);
        return result;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
