/*
 * Checks when coroutine routines resume and what ends them. Runner's routines call Mark after
 * their waits, which stores the current frame number, so a test starts a routine, runs some frames
 * and compares the list of numbers. The count is 0 before the first Frame and 1 during it.
 * LiveRoutineCount then shows whether ended routines were really removed.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using engine::Engine;
using engine::Routine;

namespace {

// Five physics steps of 0.02 s fit into one frame, and waits given in seconds come out as small
// frame numbers.
constexpr float kFrame = 0.1f;

// Records the frame number at each resumption of its routine.
struct Runner : engine::Component {
    std::vector<uint64_t> resumedAt;
    void Mark() { resumedAt.push_back(engine::Time::FrameCount()); }

    // Marks n + 1 times: once on starting, before any wait, and once after each wait.
    Routine NextFrames(int n) {
        Mark();
        for (int i = 0; i < n; ++i) {
            co_await engine::NextFrame{};
            Mark();
        }
    }
    Routine WaitSeconds(float s) {
        co_await engine::Seconds(s);
        Mark();
    }
    Routine WaitRealtime(float s) {
        co_await engine::SecondsRealtime(s);
        Mark();
    }
    Routine WaitFixed() {
        co_await engine::FixedStep{};
        Mark();
        co_await engine::FixedStep{};
        Mark();
    }
    Routine WaitEnd() {
        co_await engine::EndOfFrame{};
        Mark();
    }
    Routine WaitFlag(const bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        Mark();
    }
    Routine Throws() {
        co_await engine::NextFrame{};
        throw std::runtime_error("routine broke");
    }
    // Takes a pointer because the handle exists only once StartRoutine has returned. The first
    // wait is needed for that reason: it delays the read of *self until the caller has stored the
    // handle.
    Routine StopsItself(engine::RoutineHandle* self) {
        co_await engine::NextFrame{};
        StopRoutine(*self);
        Mark();  // runs on until the next wait, like any code after a stop request
        co_await engine::NextFrame{};
        Mark();
    }
};

// The engine must stay declared before runner, whose initializer already uses it.
struct RoutineTest : ::testing::Test {
    Engine engine;
    Runner& runner = engine.CreateObject("runner").AddComponent<Runner>();
};

TEST(Routine, EachWaitKindResumesWhenDue) {
    struct Case {
        const char* what;
        std::function<Routine(Runner&)> start;
        int frames;
        std::vector<uint64_t> expected;
    };
    // Static so that the lambdas can use it without a capture. The loop sets it in any case that
    // reaches a third frame, so the flag case has to reset it before waiting.
    static bool flag = false;
    const std::vector<Case> cases = {
        {"next frame runs at start, then once per frame", [](Runner& r) { return r.NextFrames(2); }, 4, {0, 1, 2}},
        {"seconds of scaled time, on a frame boundary", [](Runner& r) { return r.WaitSeconds(0.25f); }, 5, {3}},
        {"zero seconds still waits for the next frame", [](Runner& r) { return r.WaitSeconds(0.0f); }, 3, {1}},
        {"fixed step: after each physics step (5 steps per 0.1 s frame)",
         [](Runner& r) { return r.WaitFixed(); },
         2,
         {1, 1}},
        {"end of frame: the same frame's end", [](Runner& r) { return r.WaitEnd(); }, 2, {1}},
        {"until a condition holds",
         [](Runner& r) {
             flag = false;
             return r.WaitFlag(&flag);
         },
         4,
         {3}},
    };
    for (const Case& c : cases) {
        Engine fresh;  // frame numbers from 0 for each case
        Runner& r = fresh.CreateObject("r").AddComponent<Runner>();
        r.StartRoutine(c.start(r));
        for (int f = 0; f < c.frames; ++f) {
            if (f == 2) flag = true;
            fresh.Frame(kFrame);
        }
        EXPECT_EQ(r.resumedAt, c.expected) << c.what;
    }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealtimeOnes) {
    engine::Time::SetTimeScale(0.0f);
    // With time scale 0 the scaled clock stands still, so this wait outlasts five frames and ends
    // in frame 6, when 0.1 s passes at scale 1. The realtime wait is due in frame 1.
    runner.StartRoutine(runner.WaitSeconds(0.05f));
    runner.StartRoutine(runner.WaitRealtime(0.05f));
    engine.Frames(5, kFrame);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{1}));
    engine::Time::SetTimeScale(1.0f);
    engine.Frame(kFrame);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{1, 6}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
    runner.StartRoutine(runner.NextFrames(10));
    engine.Frames(2, kFrame);
    runner.Owner().SetActive(false);
    runner.Owner().SetActive(true);
    engine.Frames(2, kFrame);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{0, 1, 2})) << "a deactivation ends routines for good";

    runner.StartRoutine(runner.NextFrames(10));
    // The routine started just before would run for ten more frames, so a live count of 0 shows
    // that destroying its owner ended it.
    engine::Destroy(runner.Owner());
    engine.Frames(2, kFrame);
    EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutines) {
    runner.StartRoutine(runner.NextFrames(2));
    runner.SetEnabled(false);
    engine.Frames(2, kFrame);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{0, 1, 2}));
}

TEST_F(RoutineTest, StopRoutineAndStopFromInside) {
    auto handle = runner.StartRoutine(runner.NextFrames(5));
    engine.Frame(kFrame);
    runner.StopRoutine(handle);
    engine.Frames(3, kFrame);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{0, 1}));

    runner.resumedAt.clear();
    engine::RoutineHandle self;
    // Four frames have passed by now, so the routine resumes in frame 5, stops itself and still
    // marks 5. The second Mark is not reached.
    self = runner.StartRoutine(runner.StopsItself(&self));
    engine.Frames(3, kFrame);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{5}));
    EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, AThrowingRoutineEndsWithAnErrorNamingItsComponent) {
    engine::log::Capture capture;
    runner.StartRoutine(runner.Throws());
    // Started after the throwing routine, so its marks in frames 1 and 2 show that the failure in
    // frame 1 didn't stop it.
    runner.StartRoutine(runner.NextFrames(2));
    engine.Frames(3, kFrame);
    EXPECT_EQ(capture.Count("Runner: routine failed: routine broke"), 1);
    EXPECT_EQ(runner.resumedAt, (std::vector<uint64_t>{0, 1, 2})) << "other routines go on";
    EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    engine::log::Capture capture;
    runner.Owner().SetActive(false);
    // NextFrames marks before its first wait, so the empty list proves that no part of the
    // routine's body ran. The returned handle tests as false.
    EXPECT_FALSE(runner.StartRoutine(runner.NextFrames(1)));
    EXPECT_TRUE(runner.resumedAt.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1);
}

}  // namespace
