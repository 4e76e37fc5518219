/*
 * Turns the text of a tap script into a list of actions in time order, or stops with a ScriptError
 * at the first bad line. The text is cut into lines, each line loses its '#' comment and is split
 * into tokens, and the tokens are then taken strictly in order: time, verb, then the operands of
 * that verb. The line reader carries the line number and the expected form, so a failure deep in
 * an operand can still name both. Loading from disk adds the file access and errors that belong to
 * no line.
 */
#include "engine/input/tap_script.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

namespace engine::input {

namespace {

// The usage text is for messages; the operands are read by the switch in ParseAction, so a change
// to a form needs both.
struct VerbForm {
    std::string_view name;
    ScriptVerb verb;
    std::string_view usage;
};

constexpr VerbForm kVerbs[] = {
    {"tap", ScriptVerb::Tap, "<time> tap <x> <y>"},
    {"hold", ScriptVerb::Hold, "<time> hold <x> <y> <duration>"},
    {"drag", ScriptVerb::Drag, "<time> drag <x0> <y0> <x1> <y1> <duration>"},
    {"key", ScriptVerb::Key, "<time> key <name> [<duration>]"},
};

// The whole token must be a plain decimal. The fixed format leaves the "e3" of "1e3" unread, which
// the `ptr != end` test catches, and "inf" and "nan" do parse, hence the finiteness test.
std::optional<double> ParseNumber(std::string_view token) {
    double value = 0.0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads one line's tokens in order and reports problems against that line.
class LineReader {
public:
    // The tokens and the origin are views, so the script text and the origin must outlive the
    // reader.
    LineReader(std::string_view origin, int line, std::string_view text) : _origin(origin), _line(line) {
        size_t i = 0;
        // '\r' counts as white space, so CRLF line ends need no handling of their own. The cast is
        // needed because isspace is undefined for negative values.
        while (i < text.size()) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i > start) _tokens.push_back(text.substr(start, i - start));
        }
    }

    bool Empty() const { return _tokens.empty(); }
    [[noreturn]] void Fail(std::string problem) const {
        throw ScriptError(std::string(_origin), _line, std::move(problem));
    }

    void SetUsage(std::string_view usage) { _usage = usage; }

    // `what` names the token in the message when the line ends too early.
    std::string_view Next(std::string_view what) {
        if (_next >= _tokens.size()) Fail(fmt::format("missing {} (expected: {})", what, _usage));
        return _tokens[_next++];
    }
    bool HasMore() const { return _next < _tokens.size(); }

    double NonNegative(std::string_view what) {
        const std::string_view token = Next(what);
        const std::optional<double> value = ParseNumber(token);
        if (!value) Fail(fmt::format("{} '{}' is not a number", what, token));
        if (*value < 0.0) Fail(fmt::format("{} {} is negative", what, token));
        return *value;
    }

    // Pixels, or a percentage of the screen such as "50%". Returns the value and whether it is a fraction.
    std::pair<float, bool> Coordinate(std::string_view what) {
        std::string_view token = Next(what);
        // A lone "%" is not taken as a percentage, so it fails below as a bad number.
        const bool percent = token.size() > 1 && token.back() == '%';
        const std::string_view digits = percent ? token.substr(0, token.size() - 1) : token;
        const std::optional<double> value = ParseNumber(digits);
        if (!value) Fail(fmt::format("{} '{}' is neither a number of pixels nor a percentage", what, token));
        if (*value < 0.0) Fail(fmt::format("{} {} is off the screen (negative)", what, token));
        // Pixels get no upper bound here, because the screen size is not known until
        // ScriptPoint::Resolve.
        if (percent && *value > 100.0) Fail(fmt::format("{} {} is off the screen (over 100%)", what, token));
        // "50%" gives 0.5 and true, "50" gives 50 and false.
        return {static_cast<float>(percent ? *value / 100.0 : *value), percent};
    }

    // Each axis keeps its own flag, so "50% 120" may mix the two units.
    ScriptPoint Point(std::string_view xName, std::string_view yName) {
        ScriptPoint point;
        std::tie(point.value.x, point.xFraction) = Coordinate(xName);
        std::tie(point.value.y, point.yFraction) = Coordinate(yName);
        return point;
    }

    void End() {
        if (HasMore())
            Fail(fmt::format("unexpected '{}' at the end of the line (expected: {})", _tokens[_next], _usage));
    }

private:
    std::string_view _origin;
    int _line;
    std::vector<std::string_view> _tokens;
    size_t _next = 0;
    // Quoted until the verb is known and SetUsage narrows it.
    std::string_view _usage = "<time> <verb> ...";
};

const VerbForm* FindVerb(std::string_view name) {
    for (const VerbForm& form : kVerbs)
        if (form.name == name) return &form;
    return nullptr;
}

ScriptAction ParseAction(LineReader& reader, int line) {
    ScriptAction action;
    action.line = line;
    action.time = reader.NonNegative("time");
    const std::string_view verbName = reader.Next("verb");
    const VerbForm* form = FindVerb(verbName);
    if (!form) reader.Fail(fmt::format("unknown verb '{}' (expected tap, hold, drag or key)", verbName));
    // Set before the operands are read, so that a missing one is reported with this verb's form.
    reader.SetUsage(form->usage);
    action.verb = form->verb;
    switch (form->verb) {
        case ScriptVerb::Tap: action.from = reader.Point("x", "y"); break;
        case ScriptVerb::Hold:
            action.from = reader.Point("x", "y");
            action.duration = reader.NonNegative("duration");
            break;
        case ScriptVerb::Drag:
            action.from = reader.Point("x0", "y0");
            action.to = reader.Point("x1", "y1");
            action.duration = reader.NonNegative("duration");
            break;
        case ScriptVerb::Key: {
            const std::string_view name = reader.Next("key name");
            const std::optional<Key> key = KeyFromName(name);
            if (!key)
                reader.Fail(fmt::format("unknown key '{}' (keys are A-Z, 0-9, Space, Return, Escape, Tab, ...)", name));
            action.key = *key;
            // Without a duration it stays 0, as for a tap.
            if (reader.HasMore()) action.duration = reader.NonNegative("duration");
            break;
        }
    }
    reader.End();
    return action;
}

}  // namespace

// The base is initialized before the members, so the message is formatted before `origin` and
// `problem` are moved from.
ScriptError::ScriptError(std::string origin, int line, std::string problem)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", origin, line, problem)
                                  : fmt::format("{}: {}", origin, problem)),
      _origin(std::move(origin)),
      _line(line),
      _problem(std::move(problem)) {}

// The last action need not end last: a hold at 1 s for 5 s outlasts a tap at 2 s, and the result
// is 6.
double TapScript::EndTime() const {
    double end = 0.0;
    for (const ScriptAction& action : actions) end = std::max(end, action.time + action.duration);
    return end;
}

TapScript ParseTapScript(std::string_view text, std::string_view origin) {
    TapScript script;
    script.origin = std::string(origin);
    int line = 0;
    while (!text.empty()) {
        ++line;
        const size_t newline = text.find('\n');
        // With no newline left, npos makes this the whole rest, so a last line without a line end
        // is read too.
        std::string_view content = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        content = content.substr(0, content.find('#'));
        LineReader reader(origin, line, content);
        // Blank and comment lines are skipped after `line` was counted, which keeps the numbers in
        // messages right.
        if (reader.Empty()) continue;
        ScriptAction action = ParseAction(reader, line);
        // Equal times pass and keep their order in the text.
        if (!script.actions.empty() && action.time < script.actions.back().time) {
            const ScriptAction& previous = script.actions.back();
            reader.Fail(fmt::format("time {} is earlier than {} on line {}; lines must be in time order", action.time,
                                    previous.time, previous.line));
        }
        script.actions.push_back(action);
    }
    return script;
}

TapScript LoadTapScript(const std::filesystem::path& path) {
    const std::string origin = path.generic_string();
    // The error_code overloads report through `ec` instead of throwing a filesystem_error, so
    // callers see a ScriptError.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ScriptError(origin, 0, std::filesystem::exists(path, ec) ? "is not a file" : "no such tap script");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ScriptError(origin, 0, fmt::format("cannot open the tap script ({})", std::strerror(errno)));
    std::ostringstream text;
    // An empty file sets failbit on `text`, not on `file`, and so gives a script without actions.
    text << file.rdbuf();
    if (file.bad()) throw ScriptError(origin, 0, "cannot read the tap script");
    return ParseTapScript(text.str(), origin);
}

}  // namespace engine::input
