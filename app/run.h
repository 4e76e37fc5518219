#pragma once
// What the program does once its options are read.

#include <filesystem>

#include "app/options.h"

namespace app {

// --content, else $PILLOWHOP_CONTENT_DIR, else the source tree's content/.
std::filesystem::path ContentRoot(const Options& options);

// Plays the content without a window; 0 when the run completes.
int RunHeadless(const Options& options);
// Prints every content problem; 0 when there is none.
int CheckContent(const Options& options);
// Opens the window and plays until it is closed (or Escape); with --screenshot, writes the
// picture at --at seconds of game time and exits (0 when written).
int RunWindowed(const Options& options);
#ifdef __EMSCRIPTEN__
// Plays in the browser page's canvas, the page driving the frames, until the page closes. Returns
// only when the run cannot start (--script unreadable).
int RunInBrowser(const Options& options);
#endif

}  // namespace app
