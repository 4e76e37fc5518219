#include "engine/storage/browser_folder.h"

#include <emscripten.h>

namespace engine::storage::browser {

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

}  // namespace engine::storage::browser
