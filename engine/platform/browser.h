#pragma once
// What only the browser build needs (compiled under __EMSCRIPTEN__ alone): the persistent folder
// kept in the browser's storage, and frames driven by the browser instead of a loop.
//
// The persistent folder is a folder of the page's virtual file system backed by IndexedDB. Its
// content must be read in (asynchronously) before the game looks at its save files, and written
// back after each save, or a reload would find the files of the session before.

#include <functional>
#include <string>

namespace engine::platform::browser {

inline constexpr const char* kPersistentFolder = "/persistent";

// Mounts kPersistentFolder on the browser's storage and starts reading it in, once this page is
// the one tab of the game that plays: another tab of the same origin already playing keeps the
// folder unmounted (see OpenElsewhere).
void MountPersistentFolder();
// True once the read that MountPersistentFolder started has finished (or failed, logged).
bool PersistentFolderReady();
// True when another tab of the game plays already; this page must neither read nor save.
bool OpenElsewhere();
// Covers the page with a notice of `text`.
void ShowNotice(const std::string& text);
// Writes the folder back to the browser's storage. A request while a write is under way is
// carried out when it ends, so the last save always reaches the storage.
void SyncPersistentFolder();

// Hands the frames to the browser: from now on `frame` runs once per display refresh, for the
// life of the page. Does not return to the caller; what the frames use must outlive it.
[[noreturn]] void RunFrames(std::function<void()> frame);
// No frames after the current one (the game ended, or cannot go on).
void StopFrames();
// Tells the page's scripts the game time (Module.phGameTime), for a test driving the page.
void PublishGameTime(double seconds);

// A test driving the page sets window.phDriver = {frameSeconds, holdBefore} to play a tap script's
// moments exactly: every frame then lasts frameSeconds of game time, and no frame runs whose game
// time would reach holdBefore until the driver has sent its touches and moved holdBefore on. The
// touches so land on the frame the script gives them, and the run repeats. Without it, 0 and false.
double DriverFrameSeconds();
bool DriverHolds(double gameTimeAfterFrame);

}  // namespace engine::platform::browser
