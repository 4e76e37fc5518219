#pragma once
// What the program does once its options are read.

#include "app/options.h"

namespace app {

// Plays the content without a window; 0 when the run completes.
int RunHeadless(const Options& options);
// Prints every content problem; 0 when there is none.
int CheckContent(const Options& options);
// The window is not part of this build yet.
int RunWindowed(const Options& options);

}  // namespace app
