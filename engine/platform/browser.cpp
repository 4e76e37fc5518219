/*
 * Connects the game to the web page through Emscripten: the browser calls the frame function, and
 * short JavaScript snippets show notices, publish the game time and read a test driver's wishes.
 * The driver object is looked up anew on every call, so a script may set or change it while the
 * game runs.
 */
#include "engine/platform/browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace engine::platform::browser {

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

namespace {
// The cast must match the pointer type that RunFrames registers.
void RunOne(void* frame) { (*static_cast<std::function<void()>*>(frame))(); }
}  // namespace

void RunFrames(std::function<void()> frame) {
    // Leaked on purpose: the page calls it until it closes.
    auto* kept = new std::function<void()>(std::move(frame));
    // A rate of 0 means the browser's own animation frames; true makes the call leave by unwinding
    // instead of returning.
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

// With holdBefore at 2.0, a frame ending at 1.9999995 is held and one ending at 1.99 runs.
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
