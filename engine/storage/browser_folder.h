#pragma once
// The browser build's persistent folder (compiled under __EMSCRIPTEN__ alone): a folder of the
// page's virtual file system backed by IndexedDB. Its content must be read in (asynchronously)
// before the game looks at its save files, and written back after each save, or a reload would
// find the files of the session before.

namespace engine::storage::browser {

inline constexpr const char* kPersistentFolder = "/persistent";

// Mounts kPersistentFolder on the browser's storage and starts reading it in, once this page is
// the one tab of the game that plays: another tab of the same origin already playing keeps the
// folder unmounted (see OpenElsewhere).
void MountPersistentFolder();
// True once the read that MountPersistentFolder started has finished (or failed, logged).
bool PersistentFolderReady();
// True when another tab of the game plays already; this page must neither read nor save.
bool OpenElsewhere();
// Writes the folder back to the browser's storage. A request while a write is under way is
// carried out when it ends, so the last save always reaches the storage.
void SyncPersistentFolder();

}  // namespace engine::storage::browser
