/*
 * Checks the parser of timed input scripts, first on a text that uses all four verbs and then on
 * broken lines. A parse yields the script's origin and a list of actions with time, verb, points
 * or key, duration and source line. Failures come as ScriptError, whose text joins origin, line
 * and problem, and the tests compare that text exactly, so rewording a message means changing it
 * here as well. Loading from disk goes through the same checks, with the file's path as origin.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/tap_script.h"
#include "tests/support/temp_folder.h"

using engine::Vec2;
using namespace engine::input;

TEST(TapScript, ParsesEveryVerbWithCommentsBlankLinesAndPercentages) {
    // The text mixes spaces, tabs, a CRLF ending and a trailing comment on purpose. The hold and
    // the drag share the time 1.20, which is allowed: times may repeat but not go back.
    const TapScript script = ParseTapScript(
        "# a level's opening\n"
        "\n"
        "0.50 tap 540 960   # the launch\r\n"
        "\t1.20\thold 50% 25% 0.75\n"
        "1.20 drag 0 0 100.5 200 0.3\n"
        "2 key w\n"
        "2.5 key Escape 0.25\n",
        "opening.tap");
    EXPECT_EQ(script.origin, "opening.tap");
    ASSERT_EQ(script.actions.size(), 5u);

    const ScriptAction& tap = script.actions[0];
    EXPECT_EQ(tap.verb, ScriptVerb::Tap);
    EXPECT_DOUBLE_EQ(tap.time, 0.5);
    EXPECT_EQ(tap.line, 3);
    // Pixel coordinates do not depend on the screen size; resolving against a 1 by 1 screen would
    // expose any scaling.
    EXPECT_EQ(tap.from.Resolve({1, 1}), Vec2(540, 960));
    EXPECT_DOUBLE_EQ(tap.duration, 0.0);

    const ScriptAction& hold = script.actions[1];
    EXPECT_EQ(hold.verb, ScriptVerb::Hold);
    EXPECT_TRUE(hold.from.xFraction && hold.from.yFraction);
    // Percentages are taken per axis: 50% of 1080 is 540 and 25% of 1920 is 480.
    EXPECT_EQ(hold.from.Resolve({1080, 1920}), Vec2(540, 480));
    EXPECT_DOUBLE_EQ(hold.duration, 0.75);

    const ScriptAction& drag = script.actions[2];
    EXPECT_EQ(drag.verb, ScriptVerb::Drag);
    EXPECT_EQ(drag.to.Resolve({1, 1}), Vec2(100.5f, 200));
    EXPECT_DOUBLE_EQ(drag.duration, 0.3);

    EXPECT_EQ(script.actions[3].key, Key::W);
    EXPECT_DOUBLE_EQ(script.actions[3].duration, 0.0);
    EXPECT_EQ(script.actions[4].key, Key::Escape);
    EXPECT_EQ(script.actions[4].line, 7);
    // The end includes the last action's duration: 2.5 + 0.25 = 2.75.
    EXPECT_DOUBLE_EQ(script.EndTime(), 2.75);
}

TEST(TapScript, BrokenLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Without an origin argument the messages start with "<script>". The first case also pins the
    // order of checks: -1 is earlier than 0.5 as well as negative, and the negative time is what
    // gets reported.
    const Case cases[] = {
        {"0.5 tap 1 2\n-1 tap 1 2", "<script>:2: time -1 is negative"},
        {"abc tap 1 2", "<script>:1: time 'abc' is not a number"},
        {"1.5.2 tap 1 2", "<script>:1: time '1.5.2' is not a number"},
        {"nan tap 1 2", "<script>:1: time 'nan' is not a number"},
        {"1", "<script>:1: missing verb (expected: <time> <verb> ...)"},
        {"0.5 tapp 1 2", "<script>:1: unknown verb 'tapp' (expected tap, hold, drag or key)"},
        {"# comment\n\n0.5 tap 100", "<script>:3: missing y (expected: <time> tap <x> <y>)"},
        {"1 hold 1 2", "<script>:1: missing duration (expected: <time> hold <x> <y> <duration>)"},
        {"1 drag 1 2 3", "<script>:1: missing y1 (expected: <time> drag <x0> <y0> <x1> <y1> <duration>)"},
        {"1 key", "<script>:1: missing key name (expected: <time> key <name> [<duration>])"},
        {"1 tap x1 2", "<script>:1: x 'x1' is neither a number of pixels nor a percentage"},
        {"1 tap 5 %", "<script>:1: y '%' is neither a number of pixels nor a percentage"},
        {"1 tap -5 10", "<script>:1: x -5 is off the screen (negative)"},
        {"1 tap 50% 120%", "<script>:1: y 120% is off the screen (over 100%)"},
        {"0.5 tap 1 2 3", "<script>:1: unexpected '3' at the end of the line (expected: <time> tap <x> <y>)"},
        {"1 key W 0.5 now",
         "<script>:1: unexpected 'now' at the end of the line (expected: <time> key <name> [<duration>])"},
        {"1 hold 1 2 -0.5", "<script>:1: duration -0.5 is negative"},
        {"1 hold 1 2 long", "<script>:1: duration 'long' is not a number"},
        {"1 key Foo", "<script>:1: unknown key 'Foo' (keys are A-Z, 0-9, Space, Return, Escape, Tab, ...)"},
        {"1 tap 1 2\n1 tap 3 4\n0.5 tap 1 2",
         "<script>:3: time 0.5 is earlier than 1 on line 2; lines must be in time order"},
    };
    for (const Case& c : cases) {
        try {
            ParseTapScript(c.text);
            // A non-fatal failure, so the remaining cases still run when one text is wrongly
            // accepted.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(TapScript, ErrorCarriesOriginLineAndProblem) {
    try {
        ParseTapScript("0 tap 1 1\n0 tap 1 1\n0 hop 1 1\n", "levels/first.tap");
        FAIL() << "expected an error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Origin(), "levels/first.tap");
        EXPECT_EQ(e.Line(), 3);
        EXPECT_EQ(e.Problem(), "unknown verb 'hop' (expected tap, hold, drag or key)");
    }
}

TEST(TapScript, LoadsAFileAndReportsAMissingOne) {
    const test_support::TempFolder scratch("tap-script");
    const std::filesystem::path& dir = scratch.path;
    const std::filesystem::path file = dir / "run.tap";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << "0.25 tap 1 2\n0.5 tapp\n";
    try {
        LoadTapScript(file);
        FAIL() << "expected an error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()),
                  file.generic_string() + ":2: unknown verb 'tapp' (expected tap, hold, drag or key)");
    }
    // Opening the stream again truncates the file, so only this one good line is left.
    std::ofstream(file) << "0.25 tap 1 2\n";
    EXPECT_EQ(LoadTapScript(file).actions.size(), 1u);

    const std::filesystem::path missing = dir / "missing.tap";
    try {
        LoadTapScript(missing);
        FAIL() << "expected an error";
    } catch (const ScriptError& e) {
        // A missing file has no line to blame: the message leaves the number out and Line() is 0.
        EXPECT_EQ(std::string(e.what()), missing.generic_string() + ": no such tap script");
        EXPECT_EQ(e.Line(), 0);
    }
}
