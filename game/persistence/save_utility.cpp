/*
 * Stores each record as one file and makes a change to several files recoverable through a
 * journal. Records are encoded on the calling thread, then written at once or handed to a single
 * background thread; queued bytes stay in a map by path, so loads and existence tests see them
 * before the disk does. Loading checks the file, its class and its members, and moves a file it
 * cannot accept aside so that it reads as new. Recovery belongs before the first load, since it
 * removes leftover temporaries and replays a journal left by an interrupted change.
 */
#include "game/persistence/save_utility.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/persistent_path.h"

namespace Core {

namespace fs = std::filesystem;
namespace nrbf = engine::nrbf;

namespace {

// A file that cannot be opened or read throws and is not reported as corrupt, so a passing disk or
// permission problem does not get a good save moved aside.
std::vector<uint8_t> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "cannot open save file " + path.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "cannot read save file " + path.string());
    return bytes;
}

// Why `bytes` is not a `className` record, or nothing when `record` now holds it.
std::optional<std::string> Decode(const std::vector<uint8_t>& bytes, const std::string& className, SaveData& record) {
    // Class and library are compared before the members, so a foreign record never reaches
    // ReadMembers. Only format and record errors become a reason; any other exception goes on to
    // the caller.
    try {
        const nrbf::ClassObject root = nrbf::Read(bytes);
        if (root.className != className) return "it holds a " + root.className + ", not a " + className;
        if (root.libraryName != kSaveLibraryName) return "its class comes from the library '" + root.libraryName + "'";
        record.ReadMembers(RecordMembers(root));
        return std::nullopt;
    } catch (const nrbf::FormatError& e) {
        return std::string(e.what());
    } catch (const SaveRecordError& e) {
        return std::string(e.what());
    }
}

// "<digits>" and nothing else.
bool IsNumber(std::string_view text) {
    // The cast matters: std::isdigit is undefined for negative char values, which bytes above 127
    // can be.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A name the game writes directly: "<record>.save" or the journal.
bool IsBaseName(std::string_view name) {
    // The length test refuses a bare ".save", which has no record name in front.
    return (EndsWith(name, ".save") && name.size() > 5) || name == SaveUtility::kJournalName;
}

// "<base>.tmp" (older builds) or "<base>.<pid>.tmp": what a write goes through.
bool IsTemporaryName(std::string_view name) {
    // "Core.CoinSaveData.save.412.tmp" loses ".tmp", then splits at the last point into
    // "Core.CoinSaveData.save" and the number "412", so it matches. "notes.tmp" does not, because
    // no base name is left.
    if (!EndsWith(name, ".tmp")) return false;
    name.remove_suffix(4);
    if (IsBaseName(name)) return true;
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && IsNumber(name.substr(dot + 1)) && IsBaseName(name.substr(0, dot));
}

// The journal: "PHJ1\n", then per record its file name, a line break, its byte count, a line break
// and its bytes.
constexpr std::string_view kJournalMagic = "PHJ1\n";

// A record named A with three bytes becomes "A\n3\n" followed by those bytes. The count lets the
// bytes hold line breaks themselves; the name must hold none.
std::vector<uint8_t> EncodeJournal(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    std::vector<uint8_t> out(kJournalMagic.begin(), kJournalMagic.end());
    for (const auto& [name, bytes] : entries) {
        const std::string head = name + "\n" + std::to_string(bytes.size()) + "\n";
        out.insert(out.end(), head.begin(), head.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Nothing when the bytes are no journal of this game.
std::optional<std::vector<std::pair<std::string, std::vector<uint8_t>>>> DecodeJournal(const std::vector<uint8_t>& in) {
    const std::string_view text(reinterpret_cast<const char*>(in.data()), in.size());
    if (text.substr(0, kJournalMagic.size()) != kJournalMagic) return std::nullopt;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
    size_t at = kJournalMagic.size();
    // Returns the text up to the next line break and moves past it, or nothing when no break is
    // left.
    const auto line = [&]() -> std::optional<std::string_view> {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view result = text.substr(at, end - at);
        at = end + 1;
        return result;
    };
    while (at < text.size()) {
        // Each call advances the position, so the name must be read before the count.
        const std::optional<std::string_view> name = line();
        const std::optional<std::string_view> count = line();
        // At most nine digits, so the count stays within 999999999 and std::stoul cannot overflow.
        if (!name || !count || !IsNumber(*count) || count->size() > 9) return std::nullopt;
        const size_t size = std::stoul(std::string(*count));
        // Compared with what is left, not by adding to the position, so the sum cannot wrap. A
        // journal cut off within a record is refused whole.
        if (size > text.size() - at) return std::nullopt;
        entries.emplace_back(std::string(*name),
                             std::vector<uint8_t>(in.begin() + static_cast<std::ptrdiff_t>(at),
                                                  in.begin() + static_cast<std::ptrdiff_t>(at + size)));
        at += size;
    }
    return entries;
}

// Renaming keeps the bytes for a later look while freeing the name for a new save. A failed rename
// is only logged, so the caller can still go on with a new record.
void MoveAside(const fs::path& file, const std::string& problem) {
    const fs::path copy = SaveUtility::CorruptCopyPath(file);
    std::error_code error;
    fs::rename(file, copy, error);
    if (error)
        engine::log::Warning("Save file {} cannot be read ({}) and cannot be moved aside ({}); it reads as new",
                             file.string(), problem, error.message());
    else
        engine::log::Warning("Save file {} cannot be read ({}); it reads as new and is kept as {}", file.string(),
                             problem, copy.filename().string());
}

fs::path RecordPath(const fs::path& folder, std::string_view fileName) {
    // The explicit length 3 brings the zero character into the set; without it the view would end
    // before it. Both slashes are refused on every platform, so a name stays valid when saves move
    // between them.
    if (fileName.empty() || fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        fileName == "." || fileName == "..")
        throw std::invalid_argument("save file name '" + std::string(fileName) +
                                    "' is not a plain file name (no folders, no separators)");
    return folder / (std::string(fileName) + ".save");
}

using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The records' bytes, by file name. Refuses a name that is not plain before anything is written.
Entries Encode(const std::vector<SaveUtility::NamedRecord>& records) {
    Entries entries;
    for (const auto& [fileName, state] : records) {
        // Called only for its check; the path is thrown away.
        RecordPath({}, fileName);
        // typeid on the dereferenced record gives its actual class, not SaveData, so the stored
        // class name is that of the derived type.
        nrbf::ClassObject record{QualifiedClassName(typeid(*state)), std::string(kSaveLibraryName),
                                 state->WriteMembers()};
        entries.emplace_back(fileName, nrbf::Write(record));
    }
    return entries;
}

// One record on its own; several through the journal, so they change together.
void WriteEntries(const fs::path& folder, const Entries& entries) {
    if (entries.size() == 1) {
        engine::platform::WriteFileAtomically(RecordPath(folder, entries.front().first), entries.front().second);
        return;
    }
    // Before the journal is in place the old files are untouched; once it is,
    // RecoverInterruptedSaves can redo the whole set. So a cut at any point leaves either all old
    // or, after recovery, all new records.
    const fs::path journal = folder / SaveUtility::kJournalName;
    engine::platform::WriteFileAtomically(journal, EncodeJournal(entries));
    // The journal is on storage and can redo every file, so their renames share one folder flush,
    // made before the journal goes.
    for (const auto& [fileName, bytes] : entries)
        engine::platform::WriteFileAtomically(RecordPath(folder, fileName), bytes,
                                              engine::platform::FolderFlush::Later);
    engine::platform::FlushFolder(folder);
    // Removed last: a journal found at the next start is replayed, which is right only while some
    // record may not yet be on storage.
    fs::remove(journal);
}

// The one thread that writes queued saves, in the order they were queued. What is queued is kept
// by path until written, so reads see it before storage does.
class BackgroundWriter {
public:
    // Created on first use; its destructor at program exit writes what is still queued and joins
    // the thread.
    static BackgroundWriter& Instance() {
        static BackgroundWriter writer;
        return writer;
    }
    ~BackgroundWriter() { Finish(); }

    // Does nothing while a thread is running. After Finish the thread is no longer joinable, so
    // writing can be started again.
    void Start() {
        std::lock_guard lock(_mutex);
        if (_thread.joinable()) return;
        _stopping = false;
        _thread = std::thread([this] { Run(); });
    }

    void Finish() {
        {
            // The lock ends with this block, before the join: Run needs the mutex to drain the
            // queue and would otherwise never finish.
            std::lock_guard lock(_mutex);
            if (!_thread.joinable()) return;
            _stopping = true;
        }
        _changed.notify_all();
        _thread.join();
    }

    // False, `entries` left as they are, when no thread runs: the caller writes them at once.
    bool Push(const fs::path& folder, Entries& entries) {
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) return false;
        Job job{++_lastJob, folder, {}};
        // The bytes are moved out of the entries and shared, unchanging, by the job and the map,
        // so a reader may hold them while they are written.
        for (auto& [fileName, bytes] : entries) {
            auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
            // A newer save of the same file replaces the older one here, though both jobs stay in
            // the queue and are written in order.
            _queued[RecordPath(folder, fileName)] = {job.id, shared};
            job.files.emplace_back(fileName, std::move(shared));
        }
        _jobs.push_back(std::move(job));
        _changed.notify_all();
        return true;
    }

    // The newest queued content of the record at `path`.
    std::shared_ptr<const std::vector<uint8_t>> Queued(const fs::path& path) {
        // The returned pointer keeps the bytes alive after the lock is released, even if the
        // writer drops its entry meanwhile.
        std::lock_guard lock(_mutex);
        const auto found = _queued.find(path);
        return found == _queued.end() ? nullptr : found->second.bytes;
    }

    void Wait() {
        std::unique_lock lock(_mutex);
        // _writing covers the job already taken off the queue but not yet on storage. With no
        // thread running the queue is empty, so this returns at once.
        _changed.wait(lock, [this] { return _jobs.empty() && !_writing; });
    }

private:
    struct Job {
        uint64_t id;
        fs::path folder;
        std::vector<std::pair<std::string, std::shared_ptr<const std::vector<uint8_t>>>> files;
    };
    // The latest queued bytes of one path, with the id of the job that brought them.
    struct Pending {
        uint64_t job;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    };

    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            // A stop request does not discard work: the loop ends only once the queue is empty.
            _changed.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return;  // stopping, with nothing left to write
            Job job = std::move(_jobs.front());
            _jobs.pop_front();
            _writing = true;
            // Released during the slow file work, so pushes and reads do not wait for the disk.
            lock.unlock();
            Write(job);
            lock.lock();
            _writing = false;
            // A later job for the same file keeps its content queued.
            for (const auto& [fileName, bytes] : job.files) {
                const auto found = _queued.find(RecordPath(job.folder, fileName));
                // If jobs 1 and 2 both hold the coin record, the map entry carries id 2. Finishing
                // job 1 leaves it, so reads still get the newer bytes; finishing job 2 removes it.
                if (found != _queued.end() && found->second.job == job.id) _queued.erase(found);
            }
            // Wakes callers of Wait, which share this condition with the writer thread.
            _changed.notify_all();
        }
    }

    // An exception leaving the thread function would end the program, so a failure is logged here
    // and the thread goes on to the next job.
    static void Write(const Job& job) {
        try {
            Entries entries;
            for (const auto& [fileName, bytes] : job.files) entries.emplace_back(fileName, *bytes);
            WriteEntries(job.folder, entries);
        } catch (const std::exception& e) {
            SaveUtility::LogFailedSave(e);
        }
    }

    // Guards the queue, the map, the job counter and both flags.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job> _jobs;
    std::map<fs::path, Pending> _queued;
    std::thread _thread;
    uint64_t _lastJob = 0;
    bool _writing = false;
    bool _stopping = false;
};

}  // namespace

fs::path SaveUtility::GetFilePath(std::string_view fileName) {
    return RecordPath(engine::platform::PersistentDataPath(), fileName);
}

// A record still in the queue counts as existing. An error while looking on storage reads as
// absent and does not throw.
bool SaveUtility::FileExists(std::string_view fileName) {
    const fs::path path = GetFilePath(fileName);
    if (BackgroundWriter::Instance().Queued(path)) return true;
    std::error_code error;
    return fs::exists(path, error);
}

// Picks the first free name: the file name with the suffix, then the same with ".2", ".3" and so
// on, so earlier copies are not overwritten.
fs::path SaveUtility::CorruptCopyPath(const fs::path& file) {
    fs::path copy = file;
    copy += kCorruptSuffix;
    std::error_code error;
    for (int n = 2; fs::exists(copy, error); ++n) {
        copy = file;
        copy += std::string(kCorruptSuffix) + "." + std::to_string(n);
    }
    return copy;
}

void SaveUtility::WriteRecords(const std::vector<NamedRecord>& records) {
    // Encoded before waiting, so a bad name throws before anything is written.
    const Entries entries = Encode(records);
    // After what is queued, so the files end with the newest save.
    WaitForQueuedWrites();
    WriteEntries(engine::platform::PersistentDataPath(), entries);
}

void SaveUtility::QueueRecords(const std::vector<NamedRecord>& records) {
    Entries entries = Encode(records);
    const fs::path folder = engine::platform::PersistentDataPath();
    // Without a running thread the write happens here and a failure throws to the caller; a queued
    // write only logs its failure.
    if (!BackgroundWriter::Instance().Push(folder, entries)) WriteEntries(folder, entries);
}

void SaveUtility::StartBackgroundWrites() {
#ifndef __EMSCRIPTEN__
    // Left out under Emscripten, where QueueRecords therefore writes at once.
    BackgroundWriter::Instance().Start();
#endif
}

void SaveUtility::WaitForQueuedWrites() { BackgroundWriter::Instance().Wait(); }

void SaveUtility::FinishBackgroundWrites() { BackgroundWriter::Instance().Finish(); }

void SaveUtility::LogFailedSave(const std::exception& e) { engine::log::Error("Save failed: {}", e.what()); }

// Returns true only when the record now holds the stored data. False means the caller should treat
// it as new: no file, or one that was refused. A file that cannot be opened or read throws
// instead.
bool SaveUtility::LoadRecord(std::string_view fileName, const std::string& className, SaveData& record) {
    const fs::path path = GetFilePath(fileName);
    if (const auto queued = BackgroundWriter::Instance().Queued(path)) {
        // Encoded by this build a moment ago; a record of another class is as wrong as on storage.
        if (!Decode(*queued, className, record)) return true;
        engine::log::Warning("Save file {} is queued as another record than a {}; it reads as new", path.string(),
                             className);
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return false;
    // A folder or a pipe is never opened: reading a pipe would wait for ever.
    if (!fs::is_regular_file(status)) {
        MoveAside(path, "it is not a regular file");
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    // The error is tested first because file_size returns the largest possible value on failure,
    // which would wrongly look like an oversized file. The limit is checked before reading, so a
    // huge file is never loaded into memory.
    if (!error && size > kMaxFileBytes) {
        MoveAside(path, std::to_string(size) + " bytes is far more than any save record");
        return false;
    }
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    if (std::optional<std::string> problem = Decode(bytes, className, record)) {
        MoveAside(path, *problem);
        return false;
    }
    return true;
}

// Decides which files may be deleted as the game's own. For a moved-aside copy, the part before
// the last corrupt suffix must be a base name, and after it may come nothing or a point and
// digits, such as ".2".
bool SaveUtility::IsGameFileName(std::string_view name) {
    if (IsBaseName(name) || IsTemporaryName(name)) return true;
    const size_t corrupt = name.rfind(kCorruptSuffix);
    if (corrupt == std::string_view::npos) return false;
    const std::string_view after = name.substr(corrupt + kCorruptSuffix.size());
    return IsBaseName(name.substr(0, corrupt)) && (after.empty() || (after[0] == '.' && IsNumber(after.substr(1))));
}

void SaveUtility::RecoverInterruptedSaves() {
    // A write still running has its own temporary file, which the clean-up below would take away.
    WaitForQueuedWrites();
    const fs::path folder = engine::platform::PersistentDataPath();
    std::error_code error;
    // Collected first and removed afterwards, so the folder is not changed while it is being
    // listed.
    std::vector<fs::path> temporaries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (IsTemporaryName(entry.path().filename().string()) && entry.is_regular_file(error))
            temporaries.push_back(entry.path());
    for (const fs::path& path : temporaries) fs::remove(path, error);

    const fs::path journal = folder / kJournalName;
    // Does not follow links, so a link under the journal's name is not a regular file and is moved
    // aside, not read.
    const fs::file_status status = fs::symlink_status(journal, error);
    if (!fs::exists(status)) return;
    // The type and size tests come first, so a pipe or an oversized file is never opened. A failed
    // size query returns the largest value and so also counts as too big.
    const auto entries = fs::is_regular_file(status) && fs::file_size(journal, error) <= kMaxFileBytes * 4
                             ? DecodeJournal(ReadWholeFile(journal))
                             : std::nullopt;
    if (!entries) {
        MoveAside(journal, "it is no journal of this game");
        return;
    }
    // Writes every record again, including those that had already arrived, since the same bytes do
    // no harm. If this is cut short too, the journal is still there and the next start repeats it.
    // A name that is not plain throws in GetFilePath.
    for (const auto& [fileName, bytes] : *entries)
        engine::platform::WriteFileAtomically(GetFilePath(fileName), bytes, engine::platform::FolderFlush::Later);
    // The renames must be on storage before the journal, their only other source, is removed.
    engine::platform::FlushFolder(folder);
    fs::remove(journal);
    engine::log::Warning("Save files: finished a change that was cut short ({} record{} from {})", entries->size(),
                         entries->size() == 1 ? "" : "s", journal.filename().string());
}

}  // namespace Core
