#pragma once
// One running game per data folder: an advisory lock on a file of the folder, held while the
// object lives and released by the system when the process ends, however it ends.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine::storage {

class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    // Takes the lock of `folder`, creating the folder and the lock file when missing. Throws
    // DataFolderError naming the folder and the cause when the folder cannot be used (it is a
    // file, it cannot be written) or when another process holds the lock.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The lock file's name inside the folder; a file of the game's own.
    static constexpr std::string_view kFileName = "pillowhop.lock";

private:
    int _fd = -1;
};

}  // namespace engine::storage
