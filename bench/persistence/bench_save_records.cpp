// Saving each save record through the game's save path (record to object graph, serialize, write a
// temporary file, flush, rename, flush the folder), beside the same durable sequence done raw on the
// same bytes, the two taking turns. Prints both medians per record and their ratio; the difference
// is what the record mapping and the serializer cost on top of the file system. Each record is
// timed twice: durable, and with every flush to storage answered at once on both sides, since the
// flushes (from half a millisecond to many, by the disk's load) would otherwise drown the code's
// own cost.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "bench/common/run_and_compare.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nrbf/writer.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/persistent_path.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"

namespace {

namespace fs = std::filesystem;

std::atomic<bool> flushesFree{false};

}  // namespace

// Stands in for the C library's fsync for the whole program, the game's writer and the raw sequence
// alike: the real flush, or none while flushes are free.
extern "C" int fsync(int fd) {
    if (flushesFree.load(std::memory_order_relaxed)) return 0;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("pillowhop-bench-saves-" + std::to_string(::getpid()));
        fs::create_directories(path);
        engine::storage::SetPersistentDataPath(path);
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

// The same bytes, the same durable steps, no game code: open, write, fsync, close, rename, then
// fsync the folder so the rename itself survives a power cut.
bool RawWriteFlushRename(const std::vector<uint8_t>& bytes, const fs::path& temporary, const fs::path& target) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), target.c_str()) != 0) return false;
    const int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool flushed = ::fsync(folder) == 0;
    return ::close(folder) == 0 && flushed;
}

// Per record type, the time of every game save and of every raw sequence, in microseconds.
struct Samples {
    std::vector<double> save, raw;
};
std::map<std::string, Samples>& AllSamples() {
    static std::map<std::string, Samples> samples;
    return samples;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A game save and the raw sequence take turns, each going first every other time: storage flush
// times drift by tens of percent over a run, and both sides must see the same drift.
template <class T>
void BM_SaveBesideRaw(benchmark::State& state, const char* type, bool flushes) {
    using Clock = std::chrono::steady_clock;
    Folder();
    flushesFree = !flushes;
    const T record = Sample<T>();
    const std::vector<uint8_t> bytes = engine::nrbf::Write(engine::nrbf::ClassObject{
        Core::QualifiedClassName(typeid(T)), std::string(Core::kSaveLibraryName), record.WriteMembers()});
    const fs::path target = Folder() / ("raw-" + Core::QualifiedClassName(typeid(T)) + ".save");
    const fs::path temporary = engine::storage::TemporaryPathFor(target);
    Samples& samples = AllSamples()[std::string(type) + (flushes ? "" : " (no flush)")];
    const auto micros = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    bool saveFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if (saveFirst == (turn == 0)) {
                Core::UserDataController::SaveData(record, "");
                samples.save.push_back(micros(start, Clock::now()));
            } else if (RawWriteFlushRename(bytes, temporary, target)) {
                samples.raw.push_back(micros(start, Clock::now()));
            } else {
                state.SkipWithError("raw write failed");
                return;
            }
        }
        saveFirst = !saveFirst;
    }
    flushesFree = false;
}

template <class T>
void Register(const char* type) {
    for (bool flushes : {true, false})
        benchmark::RegisterBenchmark(
            (std::string(flushes ? "SaveBesideRaw/" : "SaveBesideRawNoFlush/") + type).c_str(),
            [type, flushes](benchmark::State& state) { BM_SaveBesideRaw<T>(state, type, flushes); })
            ->Iterations(400)
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    Register<Core::CoinSaveData>("CoinSaveData");
    Register<Core::CoreProgressionsSaveData>("CoreProgressionsSaveData");
    Register<Core::MainProgressionSaveData>("MainProgressionSaveData");
    Register<Core::GameSettingsSaveData>("GameSettingsSaveData");
    bench::TimesByName times;
    if (!bench::RunAll(argc, argv, times)) return 1;
    for (const auto& [type, samples] : AllSamples()) {
        if (samples.save.empty() || samples.raw.empty()) continue;
        const double save = Median(samples.save), raw = Median(samples.raw);
        std::printf(
            "%-37s save %7.1f us, raw write+flush+rename+flush folder %7.1f us (medians of %zu turns each), ratio "
            "%.2f%s\n",
            type.c_str(), save, raw, samples.save.size(), save / raw,
            type.find("no flush") != std::string::npos ? " (goal: at most 1.1)" : " (durable)");
    }
    fs::remove_all(Folder());
    return 0;
}
