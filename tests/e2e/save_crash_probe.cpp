// The two halves of the crash test of the save files (scripts/crash-saves), through the game's own
// writer and reader:
//   save_crash_probe write DIR   starts as the game does (replays a cut change), then saves the
//                                four records again and again, each round one higher, from the
//                                first round not wholly written, until killed
//   save_crash_probe check DIR   starts as the game does and reads every record; exit 0 when each
//                                holds whole content of one round and the rounds follow the order
//                                of writing, else 1 with what is wrong
// A round n writes: coins n; core progressions and main progression n together; settings "v<n>".

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/persistent_path.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"

namespace {

using Core::SaveUtility;
using Core::SavingManager;

std::map<std::string, int32_t> CoresOf(int32_t round) { return {{"GameplayCore", round}, {"SecondCore", round}}; }

template <class T>
std::optional<T> Stored() {
    return SavingManager::ReadStoredData<T>("");
}

int Write() {
    // The settings are written last: the round after theirs is the first one not wholly written.
    const std::optional<Core::GameSettingsSaveData> settings = Stored<Core::GameSettingsSaveData>();
    const int32_t last = settings && settings->version ? std::stoi(settings->version->substr(1)) : 0;
    std::puts("writing");
    std::fflush(stdout);
    for (int32_t round = last + 1;; ++round) {
        Core::CoinSaveData coin;
        coin.coinAmount = round;
        SavingManager::SaveData(coin, "");
        Core::CoreProgressionsSaveData cores;
        cores.coreProgressions = CoresOf(round);
        Core::MainProgressionSaveData main;
        main.mainProgression = round;
        SavingManager::SaveDataTogether(cores, main, "");
        Core::GameSettingsSaveData settings;
        settings.version = "v" + std::to_string(round);
        SavingManager::SaveData(settings, "");
    }
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "save_crash_probe: %s\n", problem.c_str());
    return 1;
}

int Check(const std::filesystem::path& folder) {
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
    const int32_t s = v.empty() ? 0 : std::stoi(v.substr(1));
    if (!v.empty() && v != "v" + std::to_string(s)) return Fail("the settings hold no round's version");
    // Written in the order coins, progressions, settings: each lags the one before by at most a round.
    if (!(c >= k && k >= s && s >= c - 1)) return Fail("the records are not of consecutive rounds in writing order");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(SaveUtility::kCorruptSuffix) != std::string::npos)
            return Fail(name + ": a file could not be read");
        if (name.ends_with(".tmp")) return Fail(name + ": a temporary file outlived the start");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string_view(argv[1]) != "write" && std::string_view(argv[1]) != "check")) {
        Fail("usage: save_crash_probe write|check DIR");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    engine::platform::SetPersistentDataPath(folder);
    try {
        SaveUtility::RecoverInterruptedSaves();  // a cut change finished here is reported, and fine
        if (std::string_view(argv[1]) == "write") return Write();
        engine::log::Capture capture;
        const int result = Check(folder);
        if (result == 0 && !capture.Texts().empty()) return Fail("reading the saves logged: " + capture.Texts()[0]);
        return result;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
