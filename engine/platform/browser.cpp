#include "engine/platform/browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace engine::platform::browser {

// The JavaScript side keeps its state on Module: phStorage is "claiming" (asking to be the one
// tab that plays), "elsewhere" (another tab plays), "loading", "ready" or, from a save until its
// write has ended, "saving"; phSyncAgain asks for one more write when the running one ends.
//
// Two tabs on one origin share the storage, and the last to write would win: only the tab that
// holds the browser's lock on the game mounts the folder. A reload's new page may ask before the
// old one has let go, so a refusal is asked again for a couple of seconds before it counts. Where
// the browser has no locks (a page served over plain http to another machine), a heartbeat in the
// page's local storage stands in for one.
void MountPersistentFolder() {
    EM_ASM(
        {
            const folder = UTF8ToString($0);
            Module.phStorage = "claiming";
            const mount = function() {
                FS.mkdir(folder);
                FS.mount(IDBFS, {}, folder);
                Module.phStorage = "loading";
                FS.syncfs(
                    true, function(error) {
                        if (error) console.error("the browser's storage cannot be read: " + error);
                        Module.phStorage = "ready";
                    });
            };
            const elsewhere = function() { Module.phStorage = "elsewhere"; };
            if (navigator.locks && navigator.locks.request) {
                const ask = function(triesLeft) {
                    navigator.locks.request(
                        "pillowhop-saves", {ifAvailable : true}, function(lock) {
                            if (!lock) {
                                if (triesLeft > 0)
                                    setTimeout(
                                        function() { ask(triesLeft - 1); }, 200);
                                else
                                    elsewhere();
                                return;
                            }
                            mount();
                            return new Promise(function(){});  // held for the page's life
                        });
                };
                ask(10);
                return;
            }
            const key = "pillowhop-playing";
            const me = Math.random().toString(36).slice(2);
            const beat = function() { localStorage.setItem(key, JSON.stringify({id : me, at : Date.now()})); };
            const claim = function(triesLeft) {
                let held = null;
                try {
                    held = JSON.parse(localStorage.getItem(key));
                } catch (e) {}
                if (held && held.id != me && Date.now() - held.at < 3000) {
                    if (triesLeft > 0)
                        setTimeout(
                            function() { claim(triesLeft - 1); }, 500);
                    else
                        elsewhere();
                    return;
                }
                beat();
                setInterval(beat, 1000);
                addEventListener(
                    "pagehide", function() { localStorage.removeItem(key); });
                mount();
            };
            claim(4);
        },
        kPersistentFolder);
}

bool PersistentFolderReady() {
    return EM_ASM_INT({ return Module.phStorage != "claiming" && Module.phStorage != "loading" ? 1 : 0; }) != 0;
}

bool OpenElsewhere() {
    return EM_ASM_INT({ return Module.phStorage == "elsewhere" ? 1 : 0; }) != 0;
}

void ShowNotice(const std::string& text) {
    EM_ASM(
        {
            const notice = document.createElement("div");
            notice.id = "phNotice";
            notice.textContent = UTF8ToString($0);
            notice.style.cssText = "position:fixed;inset:0;display:flex;align-items:center;justify-content:center;" +
                                   "padding:2em;text-align:center;font:600 1.4em sans-serif;color:#1b2a4a;" +
                                   "background:#fff8ee;z-index:10";
            document.body.appendChild(notice);
        },
        text.c_str());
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
