// Saving each save record through the game's save path (record to object graph, serialize, write a
// temporary file, flush, rename, flush the folder), beside the same durable sequence done raw on the
// same bytes. Prints both per record and the ratio; the difference is what the record mapping and
// the serializer cost on top of the file system.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include "bench/common/run_and_compare.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nrbf/writer.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/persistent_path.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("pillowhop-bench-saves-" + std::to_string(::getpid()));
        fs::create_directories(path);
        engine::platform::SetPersistentDataPath(path);
        return path;
    }();
    return folder;
}

template <class T>
T Sample();
template <>
Core::CoinSaveData Sample() {
    Core::CoinSaveData record;
    record.coinAmount = 12345;
    return record;
}
template <>
Core::MainProgressionSaveData Sample() {
    Core::MainProgressionSaveData record;
    record.mainProgression = 42;
    return record;
}
template <>
Core::GameSettingsSaveData Sample() {
    Core::GameSettingsSaveData record;
    record.version = "1.0";
    return record;
}
template <>
Core::CoreProgressionsSaveData Sample() {
    Core::CoreProgressionsSaveData record;
    for (int i = 0; i < 8; ++i) record.coreProgressions["Core" + std::to_string(i)] = i * 3;
    return record;
}

template <class T>
void BM_SaveRecord(benchmark::State& state) {
    Folder();
    const T record = Sample<T>();
    for (auto _ : state) Core::UserDataController::SaveData(record, "");
}

// The same bytes, the same durable steps, no game code: open, write, fsync, close, rename, then
// fsync the folder so the rename itself survives a power cut.
template <class T>
void BM_RawWriteFlushRename(benchmark::State& state) {
    const T record = Sample<T>();
    const std::vector<uint8_t> bytes = engine::nrbf::Write(engine::nrbf::ClassObject{
        Core::QualifiedClassName(typeid(T)), std::string(Core::kSaveLibraryName), record.WriteMembers()});
    const fs::path target = Folder() / ("raw-" + Core::QualifiedClassName(typeid(T)) + ".save");
    const fs::path temporary = engine::platform::TemporaryPathFor(target);
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
            state.SkipWithError("raw write failed");
            break;
        }
        const int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || ::fsync(folder) != 0 || ::close(folder) != 0) {
            state.SkipWithError("raw folder flush failed");
            break;
        }
    }
}

#define PH_SAVE_BENCH(Type)                                                                                         \
    BENCHMARK_TEMPLATE(BM_SaveRecord, Core::Type)->Name("Save/" #Type)->Repetitions(9)->ReportAggregatesOnly(true); \
    BENCHMARK_TEMPLATE(BM_RawWriteFlushRename, Core::Type)                                                          \
        ->Name("Raw/" #Type)                                                                                        \
        ->Repetitions(9)                                                                                            \
        ->ReportAggregatesOnly(true);
PH_SAVE_BENCH(CoinSaveData)
PH_SAVE_BENCH(CoreProgressionsSaveData)
PH_SAVE_BENCH(MainProgressionSaveData)
PH_SAVE_BENCH(GameSettingsSaveData)
#undef PH_SAVE_BENCH

// Keeps each benchmark's median (or its only run's) time per iteration for the summary.

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    bench::TimesByName times;
    if (!bench::RunAll(argc, argv, times)) return 1;
    for (const char* type :
         {"CoinSaveData", "CoreProgressionsSaveData", "MainProgressionSaveData", "GameSettingsSaveData"}) {
        const std::string save = std::string("Save/") + type, raw = std::string("Raw/") + type;
        const auto ratio = times.Ratio(save, raw);
        if (!ratio) continue;
        std::printf(
            "%-26s save %9.1f us, raw write+flush+rename+flush folder %9.1f us, ratio %.2f (goal: at most 1.1)\n", type,
            *times.Find(save) / 1000.0, *times.Find(raw) / 1000.0, *ratio);
    }
    fs::remove_all(Folder());
    return 0;
}
