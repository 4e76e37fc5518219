#include "game/persistence/save_utility.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/persistent_path.h"

namespace Core {

namespace fs = std::filesystem;
namespace nrbf = engine::nrbf;

namespace {

std::vector<uint8_t> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "cannot open save file " + path.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "cannot read save file " + path.string());
    return bytes;
}

// Why `bytes` is not a `className` record, or nothing when `record` now holds it.
std::optional<std::string> Decode(const std::vector<uint8_t>& bytes, const std::string& className, SaveData& record) {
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

}  // namespace

fs::path SaveUtility::GetFilePath(std::string_view fileName) {
    if (fileName.empty() || fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        fileName == "." || fileName == "..")
        throw std::invalid_argument("save file name '" + std::string(fileName) +
                                    "' is not a plain file name (no folders, no separators)");
    return engine::platform::PersistentDataPath() / (std::string(fileName) + ".save");
}

bool SaveUtility::FileExists(std::string_view fileName) {
    std::error_code error;
    return fs::exists(GetFilePath(fileName), error);
}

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

void SaveUtility::SaveRecord(std::string_view fileName, const SaveData& state) {
    const fs::path path = GetFilePath(fileName);
    nrbf::ClassObject record{QualifiedClassName(typeid(state)), std::string(kSaveLibraryName), state.WriteMembers()};
    engine::platform::WriteFileAtomically(path, nrbf::Write(record));
}

bool SaveUtility::LoadRecord(std::string_view fileName, const std::string& className, SaveData& record) {
    const fs::path path = GetFilePath(fileName);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return false;
    if (!fs::is_regular_file(status))
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "save file " + path.string() + " is not a regular file");
    const std::uintmax_t size = fs::file_size(path, error);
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

}  // namespace Core
