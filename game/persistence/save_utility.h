#pragma once
// Save files: one record per file in the persistent data folder, "<file name>.save", holding one
// serialized object graph. Writes replace the whole file through a temporary file and a rename,
// so a crash leaves the old record or the new one. A file that exists but cannot be decoded (or is
// no regular file at all) reads as a missing one: it is first moved aside as "<file>.corrupt" and
// a warning names it; a link at a record's path is never followed. Records that must change
// together go through a journal that the next start replays (RecoverInterruptedSaves), so a crash
// between them leaves the old pair or the new one; a journal that fails its checksums, has none
// (an older build's) or names anything but the game's records is moved aside unreplayed.
// While the game plays, its saves can be queued for a writer thread (StartBackgroundWrites), so a
// frame never waits on the flushes to storage.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/persistence/save_data.h"

namespace Core {

class SaveUtility {
public:
    SaveUtility() = delete;

    // Writes `state` as the whole content of the file of `fileName`. The record's class name is
    // that of the object's own class. Throws std::system_error when the file cannot be written
    // (the old file is then unchanged) and std::invalid_argument for a file name that is not a
    // plain name.
    template <class T>
    requires std::is_base_of_v<SaveData, T>
    static void SaveFile(std::string_view fileName, const T& state) { WriteRecords({{std::string(fileName), &state}}); }

    // The record in the file of `fileName`; none when there is no such file, or when the file
    // cannot be decoded as a T (moved aside first, with a warning). Throws std::system_error when
    // the file exists but cannot be read at all.
    template <class T>
    requires std::is_base_of_v<SaveData, T> && std::is_default_constructible_v<T>
    static std::optional<T> LoadFile(std::string_view fileName) {
        T record;
        if (!LoadRecord(fileName, QualifiedClassName(typeid(T)), record)) return std::nullopt;
        return record;
    }

    // Writes several records as one change: first a journal holding them all, then each file, then
    // the journal goes. Throws as SaveFile; a journal left by a failure or a crash is replayed by
    // the next RecoverInterruptedSaves.
    using NamedRecord = std::pair<std::string, const SaveData*>;
    static void SaveFilesTogether(const std::vector<NamedRecord>& records) { WriteRecords(records); }

    // As SaveFile and SaveFilesTogether, but while the writer thread runs the write is queued and
    // the call returns at once: reads see the queued records straight away, and a write that fails
    // is logged (LogFailedSave) and leaves its files as they were. Without the thread (tests, the
    // browser) they write at once and throw as the others.
    template <class T>
    requires std::is_base_of_v<SaveData, T>
    static void QueueFile(std::string_view fileName, const T& state) {
        QueueRecords({{std::string(fileName), &state}});
    }
    static void QueueFilesTogether(const std::vector<NamedRecord>& records) { QueueRecords(records); }

    // While one is held, queued saves wait in memory (reads see them) and, once the last is gone,
    // go as one change, through the journal when there are several records: for the saves of
    // several handlers of one moment that must not be stored apart, such as a level's win and its
    // reward. A held save that then fails is logged as a queued one. Direct writes are not held.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Starts the one writer thread of the queued saves; the browser has none and writes at once.
    static void StartBackgroundWrites();
    // Blocks until every queued write is done (on storage, or failed and logged).
    static void WaitForQueuedWrites();
    // Waits for the queue, then stops the thread: later saves are written at once.
    static void FinishBackgroundWrites();
    // "Save failed: <what>", for a save the game goes on without.
    static void LogFailedSave(const std::exception& e);

    // Run once at start, before anything reads a record, by the one process that holds the data
    // folder: finishes a journaled change that was cut short and removes temporary files left by
    // a crash. Throws std::system_error when a replayed file cannot be written.
    static void RecoverInterruptedSaves();
    // Run at start after RecoverInterruptedSaves: every record of the game in the folder can be
    // read. One that cannot (no permission, a failing disk) would otherwise play on from defaults
    // and never be saved. Throws std::system_error naming the file and the cause.
    static void CheckRecordsReadable();

    // Whether a folder entry of this name is one the game writes: a save file, the journal, their
    // temporary files and the moved-aside copies. The version check deletes these and nothing else.
    static bool IsGameFileName(std::string_view name);
    // "Core.<Class>SaveData<extra id>": a name the game gives a record.
    static bool IsRecordName(std::string_view name);

    static bool FileExists(std::string_view fileName);
    // Moves with every change the game makes to its records (a save written, queued or held, a
    // change replayed, files deleted): a record read and kept while it stays the same is still
    // what a read would give, unless something outside the game changed the folder.
    static uint64_t ChangeCount();
    static void NoteChange();
    // Where a broken file goes: "<file>.corrupt", or "<file>.corrupt.<n>" beside an earlier one.
    static std::filesystem::path CorruptCopyPath(const std::filesystem::path& file);
    static constexpr std::string_view kCorruptSuffix = ".corrupt";
    static constexpr std::string_view kJournalName = "pending-saves.journal";
    // Larger files are no save record of this game and are not read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

private:
    // The persistent data folder joined to "<fileName>.save".
    static std::filesystem::path GetFilePath(std::string_view fileName);
    // One record on its own, several through the journal; at once, after what is queued.
    static void WriteRecords(const std::vector<NamedRecord>& records);
    static void QueueRecords(const std::vector<NamedRecord>& records);
    static bool LoadRecord(std::string_view fileName, const std::string& className, SaveData& record);
};

class SavingManager {
public:
    SavingManager() = delete;

    // Saves under the name of the object's own class followed by `extraId`.
    template <class T>
    requires std::is_base_of_v<Core::SaveData, T>
    static void SaveData(const T& saveData, std::string_view extraId) {
        SaveUtility::SaveFile(QualifiedClassName(typeid(saveData)) + std::string(extraId), saveData);
    }

    // Through the queue of background writes (see SaveUtility::QueueFile).
    template <class T>
    requires std::is_base_of_v<Core::SaveData, T>
    static void QueueSaveData(const T& saveData, std::string_view extraId) {
        SaveUtility::QueueFile(QualifiedClassName(typeid(saveData)) + std::string(extraId), saveData);
    }

    template <class A, class B>
    requires std::is_base_of_v<Core::SaveData, A> && std::is_base_of_v<Core::SaveData, B>
    static void QueueSaveDataTogether(const A& first, const B& second, std::string_view extraId) {
        SaveUtility::QueueFilesTogether({{QualifiedClassName(typeid(first)) + std::string(extraId), &first},
                                         {QualifiedClassName(typeid(second)) + std::string(extraId), &second}});
    }

    // Both records as one change (see SaveUtility::SaveFilesTogether).
    template <class A, class B>
    requires std::is_base_of_v<Core::SaveData, A> && std::is_base_of_v<Core::SaveData, B>
    static void SaveDataTogether(const A& first, const B& second, std::string_view extraId) {
        SaveUtility::SaveFilesTogether({{QualifiedClassName(typeid(first)) + std::string(extraId), &first},
                                        {QualifiedClassName(typeid(second)) + std::string(extraId), &second}});
    }

    // The stored T, or a new default T when there is none.
    template <class T>
    requires std::is_base_of_v<Core::SaveData, T> && std::is_default_constructible_v<T>
    static T ReadData(std::string_view extraId) {
        std::optional<T> stored = ReadStoredData<T>(extraId);
        return stored ? std::move(*stored) : T();
    }

    // The stored T, or none when there is none: for callers that tell a missing record from a
    // default one.
    template <class T>
    requires std::is_base_of_v<Core::SaveData, T> && std::is_default_constructible_v<T>
    static std::optional<T> ReadStoredData(std::string_view extraId) {
        return SaveUtility::LoadFile<T>(QualifiedClassName(typeid(T)) + std::string(extraId));
    }
};

}  // namespace Core
