#pragma once
// The program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace app {

// Portrait, as on the phones the game is made for; --width/--height change it.
inline constexpr int kDefaultWindowWidth = 720;
inline constexpr int kDefaultWindowHeight = 1280;

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    std::string script;
    std::string dataDir;
    std::string scene;
    uint64_t seed = 0;
    bool checkContent = false;
    std::string contentDir;
    // The window (ignored headless).
    bool fullscreen = false;
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    std::optional<float> renderScale;  // of the 3D scene to the window (default: the renderer's)
    std::string screenshot;            // a PNG of the frame at game time `screenshotAt`, then exit
    std::optional<double> screenshotAt;
    bool dev = false;
    bool skipLoadingScreen = false;  // development aids on whatever the shipped settings say
};

// What to do instead of running: print `text` (to stdout for help, else stderr) and exit.
struct EarlyExit {
    int code;
    std::string text;
};

std::variant<Options, EarlyExit> ParseOptions(int argc, const char* const* argv);

// Frame length of a headless run: fixed, so runs repeat exactly.
inline constexpr float kHeadlessFrame = 1.0f / 60.0f;
inline constexpr double kDefaultHeadlessSeconds = 10.0;

}  // namespace app
