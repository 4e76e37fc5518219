/*
 * Claims a data folder for one process by taking an exclusive flock on a file inside it. The
 * constructor makes sure the folder exists, opens the lock file, checks that the folder is
 * writable and only then locks; a failed step throws DataFolderError. The open descriptor carries
 * the lock until the destructor closes it.
 */
#include "engine/storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::storage {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        throw DataFolderError("the data folder " + folder.string() + " is not a folder");
    std::filesystem::create_directories(folder, error);
    if (error) throw DataFolderError("the data folder " + folder.string() + " cannot be created: " + error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw DataFolderError("the data folder " + folder.string() + " is not a folder");
    const std::filesystem::path file = folder / kFileName;
    // O_CLOEXEC matters for the lock: a program started by the game would otherwise inherit the
    // descriptor and could keep the folder locked after the game ends.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (_fd < 0) {
        // Saved first, because the file checks below may overwrite errno.
        const int cause = errno;
        // Something else at the lock file's name blocks every start until someone removes it.
        const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
        // symlink_status does not follow links, so a link refused by O_NOFOLLOW is reported here
        // as "not a file".
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            throw DataFolderError("the data folder " + folder.string() + " cannot be used: " + file.string() + " is " +
                                  (std::filesystem::is_directory(status) ? "a folder" : "not a file") +
                                  " where the game keeps its lock file; remove it and start again");
        throw DataFolderError("the data folder " + folder.string() + " cannot be used: " + file.filename().string() +
                              ": " + std::strerror(cause));
    }
    // The lock file proves nothing about writing the saves: test the folder the way a save does.
    if (::access(folder.c_str(), W_OK) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand, after errno is saved.
        const int cause = errno;
        ::close(_fd);
        throw DataFolderError("the data folder " + folder.string() + " cannot be written: " + std::strerror(cause));
    }
    int result;
    // LOCK_NB fails at once instead of waiting for the holder; only an interrupting signal causes
    // another try.
    do result = ::flock(_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int cause = errno;
        ::close(_fd);
        if (cause == EWOULDBLOCK)
            throw DataFolderError("another pillowhop is already running on the data folder " + folder.string());
        throw DataFolderError("the data folder " + folder.string() + " cannot be locked: " + std::strerror(cause));
    }
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace engine::storage
