#pragma once
// Tap scripts: the scripted taps, holds, drags and keys of a headless run. The format is
// documented in docs/tap-script.md. A parsed script is a plain value; ScriptInputSource plays it.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine::input {

// A screen point whose coordinates are pixels or fractions of the screen ("50%").
struct ScriptPoint {
    Vec2 value{0.0f};  // pixels, or fractions in 0..1 where the flag is set
    bool xFraction = false;
    bool yFraction = false;

    Vec2 Resolve(Vec2 screenSize) const {
        return {xFraction ? value.x * screenSize.x : value.x, yFraction ? value.y * screenSize.y : value.y};
    }
};

enum class ScriptVerb : int32_t { Tap, Hold, Drag, Key };

struct ScriptAction {
    double time = 0.0;  // seconds of unscaled time from the start of the run
    ScriptVerb verb = ScriptVerb::Tap;
    ScriptPoint from;       // tap, hold, drag: where the finger goes down
    ScriptPoint to;         // drag: where it is lifted
    double duration = 0.0;  // hold, drag, key: seconds pressed; 0 for a tap
    Key key = Key::None;
    int line = 0;  // of the script text, from 1
};

struct TapScript {
    std::string origin;                 // the file, or "<script>"
    std::vector<ScriptAction> actions;  // in non-decreasing time

    // When the last press is due to be released (0 for an empty script).
    double EndTime() const;
};

// A script that cannot be read: what() is "<origin>:<line>: <problem>" (no line for a file
// that cannot be opened).
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string origin, int line, std::string problem);
    const std::string& Origin() const { return _origin; }
    int Line() const { return _line; }  // 0 when the error is not on a line
    const std::string& Problem() const { return _problem; }

private:
    std::string _origin;
    int _line;
    std::string _problem;
};

inline constexpr std::string_view kInlineScriptOrigin = "<script>";

// Throws ScriptError at the first line that is wrong.
TapScript ParseTapScript(std::string_view text, std::string_view origin = kInlineScriptOrigin);
// Throws ScriptError when the file is missing or unreadable, or one of its lines is wrong.
TapScript LoadTapScript(const std::filesystem::path& path);

}  // namespace engine::input
