#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/storage/browser_folder.h"
#endif

namespace engine::storage {

namespace {

BeforeRenameHook& Hook() {
    static BeforeRenameHook hook;
    return hook;
}

[[noreturn]] void Fail(int error, const std::filesystem::path& path, const char* step) {
    throw std::system_error(error, std::generic_category(), "cannot write " + path.string() + ": " + step);
}

// Closes on every path out, so a failing write never leaks the descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    // Reports the close error, which is where some file systems first report a failed write.
    int Close() {
        const int result = ::close(_fd);
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& target) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno, target, "write");
        }
        done += static_cast<size_t>(written);
    }
}

// Errors name the target, the file the player knows, whatever step failed.
void WriteAndFlushTemporary(const std::filesystem::path& temporary, const std::filesystem::path& target,
                            std::span<const uint8_t> bytes) {
    // O_NOFOLLOW: a link planted under the temporary name must not redirect the write.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (file.Get() < 0) Fail(errno, target, "open of the temporary file");
    WriteAll(file.Get(), bytes, target);
    if (::fsync(file.Get()) != 0) Fail(errno, target, "fsync");
    if (file.Close() != 0) Fail(errno, target, "close");
}

}  // namespace

// Makes the rename itself durable. The new content is already in place when this fails, so it is
// worth a warning, not a failure of the write.
void FlushFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        log::Warning("Could not flush the folder {} after a write: {}", folder.string(),
                     std::generic_category().message(errno));
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    // Unique per process, so two writers of one folder never rename each other's half-written file.
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    return temporary;
}

void SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, FolderFlush folderFlush) {
    const std::filesystem::path temporary = TemporaryPathFor(path);
    try {
        WriteAndFlushTemporary(temporary, path, bytes);
        if (Hook()) Hook()(temporary, path);
        if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(errno, path, "rename");
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    if (folderFlush == FolderFlush::Now) FlushFolder(path.parent_path());
#ifdef __EMSCRIPTEN__
    // The page's files live in memory until written back; a reload must find this one.
    browser::SyncPersistentFolder();
#endif
}

}  // namespace engine::storage
