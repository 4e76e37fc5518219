#pragma once
// What only the browser build needs (compiled under __EMSCRIPTEN__ alone): frames driven by the
// browser instead of a loop, and the page's own notices. The save files' folder is storage's
// (engine/storage/browser_folder.h).

#include <functional>
#include <string>

namespace engine::platform::browser {

// Covers the page with a notice of `text`.
void ShowNotice(const std::string& text);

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
