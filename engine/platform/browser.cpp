#include "engine/platform/browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace engine::platform::browser {

// The JavaScript side keeps its state on Module: phStorage is "loading", "ready" or, from a save
// until its write has ended, "saving"; phSyncAgain asks for one more write when the running one ends.
void MountPersistentFolder() {
    EM_ASM(
        {
            const folder = UTF8ToString($0);
            FS.mkdir(folder);
            FS.mount(IDBFS, {}, folder);
            Module.phStorage = "loading";
            FS.syncfs(
                true, function(error) {
                    if (error) console.error("the browser's storage cannot be read: " + error);
                    Module.phStorage = "ready";
                });
        },
        kPersistentFolder);
}

bool PersistentFolderReady() {
    return EM_ASM_INT({ return Module.phStorage != "loading" ? 1 : 0; }) != 0;
}

void SyncPersistentFolder() {
    // The write starts once the current frame has ended, so a save of several files (with its
    // journal written and removed) is taken whole. The storage reads the files asynchronously: a
    // file that a later frame removed in the meantime fails the write, which is then tried again.
    EM_ASM({
        if (!Module.phWrite) {
            Module.phWrite = function(tries) {
                Module.phSyncAgain = false;
                FS.syncfs(
                    false, function(error) {
                        if (error && tries < 3) return Module.phWrite(tries + 1);
                        if (error) console.error("the save files cannot be kept in the browser's storage: " + error);
                        if (Module.phSyncAgain) return Module.phWrite(0);
                        Module.phStorage = "ready";
                    });
            };
        }
        if (Module.phStorage == "saving") {
            Module.phSyncAgain = true;
            return;
        }
        Module.phStorage = "saving";
        setTimeout(
            function() { Module.phWrite(0); }, 0);
    });
}

namespace {
void RunOne(void* frame) { (*static_cast<std::function<void()>*>(frame))(); }
}  // namespace

void RunFrames(std::function<void()> frame) {
    // Leaked on purpose: the page calls it until it closes.
    auto* kept = new std::function<void()>(std::move(frame));
    emscripten_set_main_loop_arg(RunOne, kept, 0, true);
    std::abort();  // not reached: the call above unwinds to the browser
}

void StopFrames() { emscripten_cancel_main_loop(); }

void PublishGameTime(double seconds) {
    EM_ASM({ Module.phGameTime = $0; }, seconds);
}

double DriverFrameSeconds() {
    return EM_ASM_DOUBLE(
        { return (typeof phDriver != "undefined" && phDriver.frameSeconds > 0) ? phDriver.frameSeconds : 0; });
}

bool DriverHolds(double gameTimeAfterFrame) {
    // Within a microsecond, as a tap script meets its moments despite rounding.
    return EM_ASM_INT(
               {
                   return (typeof phDriver != "undefined" && phDriver.holdBefore != undefined &&
                           $0 >= phDriver.holdBefore - 1e-6)
                              ? 1
                              : 0;
               },
               gameTimeAfterFrame) != 0;
}

}  // namespace engine::platform::browser
