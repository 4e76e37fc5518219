#include "game/persistence/save_utility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <variant>

#include "engine/core/log.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/persistent_path.h"

namespace Core {

namespace fs = std::filesystem;
namespace nrbf = engine::nrbf;

namespace {

// A record file opened for reading, closed with it.
class OpenRecord {
public:
    // No descriptor when `path` is no regular file: a link (even to a save file elsewhere) or
    // anything else at a record's path is not the game's record. Opened without following links and
    // without waiting on a pipe; throws std::system_error when it exists but cannot be opened.
    explicit OpenRecord(const fs::path& path)
        : _fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)) {
        if (_fd < 0) {
            if (errno == ELOOP) return;
            throw std::system_error(errno, std::generic_category(), "cannot open save file " + path.string());
        }
        struct stat info {};
        if (::fstat(_fd, &info) != 0) {
            const int cause = errno;
            ::close(_fd);
            throw std::system_error(cause, std::generic_category(), "cannot read save file " + path.string());
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(_fd);
            _fd = -1;
        }
    }
    ~OpenRecord() {
        if (_fd >= 0) ::close(_fd);
    }
    OpenRecord(const OpenRecord&) = delete;
    OpenRecord& operator=(const OpenRecord&) = delete;

    int Descriptor() const { return _fd; }

private:
    int _fd;
};

// Unset when `path` is no regular file (see OpenRecord).
std::optional<std::vector<uint8_t>> ReadRegularFile(const fs::path& path) {
    const OpenRecord file(path);
    const int fd = file.Descriptor();
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot read save file " + path.string());
        }
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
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

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// "Core.<Class>SaveData<extra id>": the names of the game's records. A player's "thesis.save" is
// no record of the game, whatever folder it sits in.
bool SaveUtility::IsRecordName(std::string_view name) {
    constexpr std::string_view prefix = "Core.";
    constexpr std::string_view kind = "SaveData";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const size_t at = name.find(kind);
    if (at == 0 || at == std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return IsIdentifierChar(c) || c == '-'; }) &&
           std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(at), IsIdentifierChar) &&
           !std::isdigit(static_cast<unsigned char>(name[0]));
}

namespace {

// A name the game writes directly: "<record>.save" or the journal.
bool IsBaseName(std::string_view name) {
    if (name == SaveUtility::kJournalName) return true;
    if (!EndsWith(name, ".save")) return false;
    name.remove_suffix(5);
    return SaveUtility::IsRecordName(name);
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

// A name as a log line can show it: bytes outside printable ASCII as \xNN, so a NUL cannot cut
// the line.
// `value`'s lowest `digits` hex digits.
std::string Hex(uint32_t value, int digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kHex[value & 15];
    return out;
}

std::string Escaped(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\')
            out += c;
        else
            out += "\\x" + Hex(byte, 2);
    }
    return out;
}

uint32_t Crc32(std::string_view head, std::span<const uint8_t> bytes, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (const char c : head) crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xff] ^ (crc >> 8);
    for (const uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::string Hex8(uint32_t value) { return Hex(value, 8); }

using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The journal: "PHJ2\n", the entry count and a line break; per entry its file name, its byte
// count and the CRC-32 of name and bytes (8 hex digits), each on a line, then its bytes; last the
// CRC-32 of all before it and a line break. Builds before it wrote "PHJ1\n" and per entry only the
// name, the count and the bytes, which is never replayed.
constexpr std::string_view kJournalMagic = "PHJ2\n";
constexpr std::string_view kOldJournalMagic = "PHJ1\n";

std::vector<uint8_t> EncodeJournal(const Entries& entries) {
    std::string head = std::string(kJournalMagic) + std::to_string(entries.size()) + "\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (const auto& [name, bytes] : entries) {
        const std::string entry = name + "\n" + std::to_string(bytes.size()) + "\n" + Hex8(Crc32(name, bytes)) + "\n";
        out.insert(out.end(), entry.begin(), entry.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    const std::string end = Hex8(Crc32({}, out)) + "\n";
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Why the entry cannot be replayed, or nothing. Each must be a whole record of the game, stored
// under a name of its own class, so a journal never writes outside the folder or over a record
// with something else.
std::optional<std::string> EntryProblem(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!SaveUtility::IsRecordName(name)) return "an entry is named \"" + Escaped(name) + "\", no save record's name";
    try {
        const nrbf::ClassObject root = nrbf::Read(bytes);
        if (!name.starts_with(root.className) || root.libraryName != kSaveLibraryName)
            return "the entry " + name + " holds a " + Escaped(root.className);
    } catch (const nrbf::FormatError& e) {
        return "the entry " + name + " is no whole record (" + e.what() + ")";
    }
    return std::nullopt;
}

// The entries, or why the bytes are no journal that can be replayed whole.
std::variant<Entries, std::string> DecodeJournal(const std::vector<uint8_t>& in) {
    const std::string_view text(reinterpret_cast<const char*>(in.data()), in.size());
    // An old journal has nothing to tell a flipped bit that still decodes from the change it
    // held; it was only ever left by a save cut short, and the records before it are whole.
    if (text.starts_with(kOldJournalMagic))
        return std::string("it was written by an older build without checksums and cannot be verified");
    if (!text.starts_with(kJournalMagic)) return std::string("it is no journal of this game");
    size_t at = kJournalMagic.size();
    // The last line checks everything before it: a flipped bit anywhere, or a cut, shows here.
    if (text.size() < at + 9 || text.back() != '\n') return std::string("it is cut short");
    const size_t end = text.size() - 9;
    if (text.substr(end, 8) != Hex8(Crc32({}, std::span(in).first(end))))
        return std::string("its checksum does not match its content");
    const auto line = [&]() -> std::optional<std::string_view> {
        const size_t stop = text.find('\n', at);
        if (stop == std::string_view::npos || stop >= end) return std::nullopt;
        std::string_view result = text.substr(at, stop - at);
        at = stop + 1;
        return result;
    };
    const auto number = [](std::optional<std::string_view> digits) -> std::optional<size_t> {
        if (!digits || !IsNumber(*digits) || digits->size() > 9) return std::nullopt;
        return std::stoul(std::string(*digits));
    };
    const std::optional<size_t> count = number(line());
    if (!count) return std::string("its entry count is damaged");
    Entries entries;
    while (at < end) {
        const std::optional<std::string_view> name = line();
        const std::optional<size_t> size = number(line());
        const std::optional<std::string_view> crc = line();
        if (!name || !size || !crc || *size > end - at) return std::string("an entry is cut short");
        std::vector<uint8_t> bytes(in.begin() + static_cast<std::ptrdiff_t>(at),
                                   in.begin() + static_cast<std::ptrdiff_t>(at + *size));
        if (*crc != Hex8(Crc32(*name, bytes)))
            return "the checksum of the entry \"" + Escaped(*name) + "\" does not match";
        at += *size;
        entries.emplace_back(std::string(*name), std::move(bytes));
    }
    if (*count != entries.size()) return std::string("it holds another number of entries than it says");
    if (entries.empty()) return std::string("it holds no entry");
    for (const auto& [name, bytes] : entries)
        if (std::optional<std::string> problem = EntryProblem(name, bytes)) return *problem;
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
        engine::storage::WriteFileAtomically(RecordPath(folder, entries.front().first), entries.front().second);
        return;
    }
    const fs::path journal = folder / SaveUtility::kJournalName;
    engine::storage::WriteFileAtomically(journal, EncodeJournal(entries));
    // The journal is on storage and can redo every file, so their renames share one folder flush,
    // made before the journal goes.
    for (const auto& [fileName, bytes] : entries)
        engine::storage::WriteFileAtomically(RecordPath(folder, fileName), bytes, engine::storage::FolderFlush::Later);
    engine::storage::FlushFolder(folder);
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

// The queued saves of an open hold, newest content per file in first-queued order. Saves and
// holds come from the game's one thread.
struct HeldSaves {
    int holds = 0;
    fs::path folder;
    Entries entries;

    std::vector<uint8_t>* Find(std::string_view fileName) {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == fileName; });
        return found == entries.end() ? nullptr : &found->second;
    }
};

HeldSaves& Held() {
    static HeldSaves held;
    return held;
}

void QueueEntries(const fs::path& folder, Entries& entries) {
    if (!BackgroundWriter::Instance().Push(folder, entries)) WriteEntries(folder, entries);
}

}  // namespace

SaveUtility::Hold::Hold() {
    if (Held().holds++ == 0) Held().folder = engine::storage::PersistentDataPath();
}

SaveUtility::Hold::~Hold() {
    HeldSaves& held = Held();
    if (--held.holds > 0 || held.entries.empty()) return;
    Entries entries = std::move(held.entries);
    held.entries.clear();
    try {
        QueueEntries(held.folder, entries);
    } catch (const std::exception& e) {
        LogFailedSave(e);
    }
}

fs::path SaveUtility::GetFilePath(std::string_view fileName) {
    return RecordPath(engine::storage::PersistentDataPath(), fileName);
}

bool SaveUtility::FileExists(std::string_view fileName) {
    const fs::path path = GetFilePath(fileName);
    if (Held().Find(fileName)) return true;
    if (BackgroundWriter::Instance().Queued(path)) return true;
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

fs::path SaveUtility::CorruptCopyPath(const fs::path& file) {
    fs::path copy = file;
    copy += kCorruptSuffix;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(copy, error)); ++n) {
        copy = file;
        copy += std::string(kCorruptSuffix) + "." + std::to_string(n);
    }
    return copy;
}

namespace {
uint64_t gChangeCount = 0;
}  // namespace

uint64_t SaveUtility::ChangeCount() { return gChangeCount; }
void SaveUtility::NoteChange() { ++gChangeCount; }

void SaveUtility::WriteRecords(const std::vector<NamedRecord>& records) {
    const Entries entries = Encode(records);
    NoteChange();
    // After what is queued, so the files end with the newest save.
    WaitForQueuedWrites();
    WriteEntries(engine::storage::PersistentDataPath(), entries);
}

void SaveUtility::QueueRecords(const std::vector<NamedRecord>& records) {
    Entries entries = Encode(records);
    NoteChange();
    if (HeldSaves& held = Held(); held.holds > 0) {
        for (auto& [fileName, bytes] : entries) {
            if (std::vector<uint8_t>* known = held.Find(fileName))
                *known = std::move(bytes);
            else
                held.entries.emplace_back(fileName, std::move(bytes));
        }
        return;
    }
    QueueEntries(engine::storage::PersistentDataPath(), entries);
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

bool SaveUtility::LoadRecord(std::string_view fileName, const std::string& className, SaveData& record) {
    const fs::path path = GetFilePath(fileName);
    if (const std::vector<uint8_t>* held = Held().Find(fileName)) {
        if (!Decode(*held, className, record)) return true;
        engine::log::Warning("Save file {} is held as another record than a {}; it reads as new", path.string(),
                             className);
        return false;
    }
    if (const auto queued = BackgroundWriter::Instance().Queued(path)) {
        // Encoded by this build a moment ago; a record of another class is as wrong as on storage.
        if (!Decode(*queued, className, record)) return true;
        engine::log::Warning("Save file {} is queued as another record than a {}; it reads as new", path.string(),
                             className);
        return false;
    }
    std::error_code error;
    // The entry itself, not what a link points at: a dangling link is no missing record.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return false;
    // A folder, a link or a pipe is never read: reading a pipe would wait for ever.
    if (!fs::is_regular_file(status)) {
        MoveAside(path, "it is not a regular file");
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > kMaxFileBytes) {
        MoveAside(path, std::to_string(size) + " bytes is far more than any save record");
        return false;
    }
    const std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(path);
    if (!bytes) {
        MoveAside(path, "it is not a regular file");
        return false;
    }
    if (std::optional<std::string> problem = Decode(*bytes, className, record)) {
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

void SaveUtility::CheckRecordsReadable() {
    WaitForQueuedWrites();
    std::error_code error;
    std::vector<fs::path> records;
    for (const fs::directory_entry& entry : fs::directory_iterator(engine::storage::PersistentDataPath(), error)) {
        const std::string name = entry.path().filename().string();
        if (name != kJournalName && IsBaseName(name)) records.push_back(entry.path());
    }
    // Opening is what a missing permission refuses; the readers take the bytes later. A link or a
    // folder there is no error: the read moves it aside, as it does a broken record.
    for (const fs::path& path : records) const OpenRecord opened(path);
}

void SaveUtility::RecoverInterruptedSaves() {
    WaitForQueuedWrites();
    NoteChange();
    const fs::path folder = engine::storage::PersistentDataPath();
    std::error_code error;
    std::vector<fs::path> temporaries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (IsTemporaryName(entry.path().filename().string()) && fs::is_regular_file(entry.symlink_status(error)))
            temporaries.push_back(entry.path());
    for (const fs::path& path : temporaries) fs::remove(path, error);

    const fs::path journal = folder / kJournalName;
    const fs::file_status status = fs::symlink_status(journal, error);
    if (!fs::exists(status)) return;
    std::optional<std::vector<uint8_t>> content;
    if (fs::is_regular_file(status) && fs::file_size(journal, error) <= kMaxFileBytes * 4)
        content = ReadRegularFile(journal);
    const std::variant<Entries, std::string> decoded =
        content ? DecodeJournal(*content) : std::string("it is not a regular file of a journal's size");
    if (const std::string* problem = std::get_if<std::string>(&decoded)) {
        // Half a change, or a change to something no record is, must not overwrite intact files.
        const fs::path copy = CorruptCopyPath(journal);
        fs::rename(journal, copy, error);
        engine::log::Warning(
            "Save files: the journal {} of a change cut short cannot be replayed ({}); the save files "
            "stay as they are{}",
            journal.filename().string(), *problem,
            error ? " and it cannot be moved aside (" + error.message() + ")"
                  : " and it is kept as " + copy.filename().string());
        return;
    }
    const Entries* entries = &std::get<Entries>(decoded);
    for (const auto& [fileName, bytes] : *entries)
        engine::storage::WriteFileAtomically(GetFilePath(fileName), bytes, engine::storage::FolderFlush::Later);
    engine::storage::FlushFolder(folder);
    fs::remove(journal);
    engine::log::Warning("Save files: finished a change that was cut short ({} record{} from {})", entries->size(),
                         entries->size() == 1 ? "" : "s", journal.filename().string());
}

}  // namespace Core
