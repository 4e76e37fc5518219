#pragma once
// Whole-file writes that a crash cannot cut: the new content goes to a temporary file beside the
// target, is flushed to storage, and is then renamed over the target. Whatever happens, the target
// holds its old content or the new, never a part of either.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace engine::storage {

enum class FolderFlush : int32_t {
    Now,    // the rename is flushed to storage before the call returns
    Later,  // the caller flushes the folder itself (FlushFolder), once for several writes
};

// Replaces the content of `path` with `bytes`, creating the file when missing. Throws
// std::system_error naming the file and the step that failed; the target is then unchanged and
// the temporary file is removed. With FolderFlush::Later the new content is on storage but the
// rename may not be until the folder is flushed: only for writes that something else (a journal)
// can redo after a power cut.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         FolderFlush folderFlush = FolderFlush::Now);

// Makes the renames done in `folder` durable. A failure is logged as a warning: the new content is
// in place already.
void FlushFolder(const std::filesystem::path& folder);

// The temporary file a write of `path` goes through: "<file name>.<process id>.tmp" in the same
// folder, so the rename never crosses file systems. A crash can leave it behind; the game removes
// such leftovers at its next start.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Runs after the temporary file is written and flushed, just before the rename. Tests set it to
// look at the files at that moment, or throw from it to stand for a crash there. Empty by default.
using BeforeRenameHook =
    std::function<void(const std::filesystem::path& temporary, const std::filesystem::path& target)>;
void SetBeforeRenameHook(BeforeRenameHook hook);

}  // namespace engine::storage
