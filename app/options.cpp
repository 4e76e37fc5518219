/*
 * Turns the command line into either a filled Options or an EarlyExit holding the text and exit
 * code for main to print and return. Each value is checked as text while the library parses it;
 * rules that span several options are tested afterwards, in order, and the first one broken
 * decides the message. Help gives code 0 and every refusal gives 2. Nothing is printed here and no
 * run is started.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <system_error>

namespace app {

namespace {
// CLI11's stock range checks print the whole double range and let through what overflows later
// (inf, 1e308 seconds, a seed of -1); these say what is wanted and refuse the rest.
CLI::Validator Check(std::function<bool(const std::string&)> ok, const char* what) {
    // CLI11 takes an empty string as a pass and any other as the error. The lambda outlives this
    // call, so it copies `ok` and `what`; `what` is only a pointer, so pass a string literal. The
    // same words serve as the validator's description.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (ok(text)) return {};
            return std::string("expected ") + what + ", got '" + text + "'";
        },
        what);
}

// A finite decimal number in [minimum, maximum].
CLI::Validator NumberIn(double minimum, double maximum, const char* what) {
    // Requiring `end` to reach the end of the text refuses trailing characters: "1e3" passes as
    // 1000, while "10s" stops at the s. from_chars also accepts "inf" and "nan", which isfinite
    // turns away, and reports "1e999" as out of range through `error`.
    return Check(
        [=](const std::string& text) {
            double value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
                   value >= minimum && value <= maximum;
        },
        what);
}

// Digits only (no sign, no exponent), in [minimum, maximum].
CLI::Validator WholeNumberIn(uint64_t minimum, uint64_t maximum, const char* what) {
    // from_chars takes no minus sign for an unsigned type, so "-1" fails instead of wrapping round
    // to a huge number. "1e3" stops at the e, and 2^64 is reported as out of range.
    return Check(
        [=](const std::string& text) {
            uint64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= minimum &&
                   value <= maximum;
        },
        what);
}

// Long enough for any soak, short enough that its frame count is far from overflowing.
constexpr double kMaxSeconds = 1e9;
// About 1.1e15, well inside the int64_t that holds the frame count. The longest --seconds, 1e9 at
// 60 frames a second, comes to 6e10 frames.
constexpr uint64_t kMaxFrames = uint64_t{1} << 50;
constexpr int kMaxWindowSide = 16384;
}  // namespace

// The parser holds references to the fields of `o` and writes to them during parse; an option that
// is not given leaves its field's default.
std::variant<Options, EarlyExit> ParseOptions(int argc, const char* const* argv) {
    Options o;
    CLI::App cli{"pillowhop: tap to launch a ragdoll from pillow to pillow.", "pillowhop"};
    cli.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time of 1/60 s");
    cli.add_flag("--skip-loading-screen", o.skipLoadingScreen,
                 "Start straight into the level, without the loading screen");
    cli.add_flag("--dev", o.dev, "Development mode: the frame-rate read-out and other aids, whatever the settings say");
    cli.add_option("--seconds", o.seconds, "Length of a headless run in seconds of game time (default 10)")
        ->check(NumberIn(0, kMaxSeconds, "a number of seconds from 0 to 1e9"));
    cli.add_option("--frames", o.frames, "Length of a headless run in frames")
        ->check(WholeNumberIn(1, kMaxFrames, "a whole number of frames from 1 to 2^50"));
    cli.add_option("--script", o.script, "Tap script that feeds taps, holds and keys (docs/tap-script.md)");
    // The option is kept so that count() can tell an empty name that was given from no --data-dir
    // at all; o.dataDir is empty in both cases.
    CLI::Option* dataDir =
        cli.add_option("--data-dir", o.dataDir, "Folder for save files (default: the per-user data folder)");
    cli.add_option("--scene", o.scene, "Start from this scene of the build instead of the first");
    cli.add_option("--seed", o.seed, "Seed of the random generator, for repeatable runs")
        ->check(WholeNumberIn(0, UINT64_MAX, "a whole number from 0 to 2^64-1"));
    cli.add_flag("--check-content", o.checkContent,
                 "Load every scene, prefab and data asset, print each problem, exit 1 if any");
    cli.add_option("--content", o.contentDir, "Content folder (default: the source tree's content/)")
        ->check(CLI::ExistingDirectory);
    CLI::Option* fullscreen =
        cli.add_flag("--fullscreen", o.fullscreen, "Open the window full screen, at the desktop's resolution");
    // Kept for count() too: o.width is 720 both by default and after --width 720, yet only the
    // second conflicts with --headless.
    CLI::Option* width = cli.add_option("--width", o.width, "Window width in points (default 720)")
                             ->check(WholeNumberIn(1, kMaxWindowSide, "a width from 1 to 16384"));
    CLI::Option* height = cli.add_option("--height", o.height, "Window height in points (default 1280)")
                              ->check(WholeNumberIn(1, kMaxWindowSide, "a height from 1 to 16384"));
    // Without the option o.renderScale stays empty, which lets each run choose its own scale.
    CLI::Option* renderScale =
        cli.add_option("--render-scale", o.renderScale,
                       "Draw the 3D scene at this fraction of the window's size and scale it up; the UI stays at full "
                       "size (default 1)")
            ->check(NumberIn(0.25, 1, "a fraction from 0.25 to 1"));
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds of game time, then exit");
    cli.add_option("--at", o.screenshotAt, "Game time of the --screenshot, in seconds")
        ->check(NumberIn(0, kMaxSeconds, "a number of seconds from 0 to 1e9"));
    cli.get_formatter()->column_width(28);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it must be caught first, or --help would end as
        // an error with code 2.
        return EarlyExit{0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return EarlyExit{2, std::string("pillowhop: ") + e.what() + " (see --help)"};
    }
    if (o.seconds && o.frames) return EarlyExit{2, "pillowhop: give --seconds or --frames, not both (see --help)"};
    // An empty name would quietly mean the default folder, which the player did not ask for.
    if (dataDir->count() && o.dataDir.empty())
        return EarlyExit{2, "pillowhop: --data-dir needs a folder, not an empty name (see --help)"};
    // --check-content is exempt, so a length given with it is accepted.
    if (!o.headless && !o.checkContent && (o.seconds || o.frames))
        return EarlyExit{2, "pillowhop: --seconds and --frames need --headless (see --help)"};
    if (!o.headless && !o.script.empty() && o.screenshot.empty())
        return EarlyExit{2, "pillowhop: --script plays a headless run or a --screenshot (see --help)"};
    // Refuses when exactly one of the two is present: a file without --at compares false with
    // true, while both together compare false with false. RunToScreenshot dereferences
    // screenshotAt without testing it and depends on this.
    if (o.screenshot.empty() != !o.screenshotAt)
        return EarlyExit{2, "pillowhop: --screenshot FILE and --at SECONDS go together (see --help)"};
    // --at needs no test of its own here, because the check above has already tied it to
    // --screenshot.
    if (o.headless &&
        (!o.screenshot.empty() || fullscreen->count() || width->count() || height->count() || renderScale->count()))
        return EarlyExit{2,
                         "pillowhop: --screenshot, --fullscreen, --width, --height and --render-scale need the window, "
                         "not --headless "
                         "(without a display, set SDL_VIDEODRIVER=offscreen)"};
    return o;
}

}  // namespace app
