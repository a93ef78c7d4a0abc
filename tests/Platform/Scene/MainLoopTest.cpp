/*
 * Drives the main loop with a hand-moved clock and checks how elapsed time turns into fixed steps,
 * frames and hook calls, and what the Time facade reports meanwhile. A frame runs its due steps,
 * each with FixedUpdate followed by the step hooks, then one Update, then the late hooks in rising
 * order. Time is state shared by the whole process: a new loop resets it, and the last test clears
 * it by hand to see it without a loop.
 */
#include "SceneTestSupport.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Platform::MainLoop;
using Platform::Time;
using SceneTest::SceneFixture;

class SceneMainLoopTest : public SceneFixture {};

// One frame length and the steps it must give. firstFrames must not be longer than frames, because
// the test would then compare against padded zeros.
struct StepCase {
    double delta;
    int frames;
    uint64_t totalSteps;
    std::vector<int> firstFrames; // steps of the first frames
};

// Combines the harness members of SceneFixture with a test parameter, which TestWithParam alone
// would not give.
class SceneMainLoopStepsTest : public SceneFixture, public testing::WithParamInterface<StepCase> {};

TEST_P(SceneMainLoopStepsTest, StepsPerFrame) {
    const StepCase& c = GetParam();
    std::vector<int> perFrame;
    for (int i = 0; i < c.frames; ++i) {
        const uint64_t before = loop.Steps();
        Frame(c.delta);
        perFrame.push_back(static_cast<int>(loop.Steps() - before));
    }
    EXPECT_EQ(loop.Steps(), c.totalSteps);
    EXPECT_EQ(Time::StepCount(), c.totalSteps);
    EXPECT_EQ(loop.Frames(), static_cast<uint64_t>(c.frames));
    // Checked over the full run, so it has to come before the list is cut to the length of
    // firstFrames. It needs at least one frame, since the maximum of an empty list cannot be read.
    EXPECT_LE(*std::max_element(perFrame.begin(), perFrame.end()), MainLoop::MaxStepsPerFrame);
    perFrame.resize(c.firstFrames.size());
    EXPECT_EQ(perFrame, c.firstFrames);
}

INSTANTIATE_TEST_SUITE_P(Scene, SceneMainLoopStepsTest,
                         testing::Values(
                             // 60 frames a second: mostly one step, now and then none.
                             StepCase{0.016, 100, 80, {0, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
                             // 20 frames a second: two and three steps by turns.
                             StepCase{0.05, 100, 250, {2, 3, 2, 3}},
                             // Whole steps that do not add up exactly in binary still all count.
                             StepCase{0.1, 100, 500, {5, 5, 5}},
                             // A slow machine: ten steps due per frame, five run, the rest dropped.
                             StepCase{0.2, 10, 50, {5, 5}},
                             // A stall of a minute still runs only five steps.
                             StepCase{60.0, 1, 5, {5}}));

TEST_F(SceneMainLoopTest, SuspendedTimeIsNeitherSteppedNorCountedAsADelta) {
    Frames(10, 0.02);
    const double realBefore = Time::RealSinceStartup();
    loop.Suspend();
    clock.Advance(100.0);
    // Called directly, because the clock has just been moved by hand; the call must leave the
    // frame count at 10.
    loop.RunFrame();
    EXPECT_EQ(loop.Frames(), 10U) << "no frame runs while suspended";
    clock.Advance(5.0);
    loop.Resume();
    Frame(0.02);
    // Ten steps before the pause and one after it; the 105 s spent suspended add none.
    EXPECT_EQ(loop.Steps(), 11U);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02F);
    EXPECT_NEAR(Time::GameTime(), 0.22, 1e-9);
    // Real time does run on through the pause: 100 + 5 + 0.02 = 105.02.
    EXPECT_NEAR(Time::RealSinceStartup() - realBefore, 105.02, 1e-9);
}

TEST_F(SceneMainLoopTest, TimeFacadeFollowsTheLoop) {
    Frames(3, 0.05); // 2 + 3 + 2 steps
    EXPECT_EQ(Time::FrameCount(), 3U);
    EXPECT_EQ(Time::StepCount(), 7U);
    // 0.15 s of game time holds seven whole steps of 0.02 s, so fixed time stands at 0.14, a
    // little behind GameTime.
    EXPECT_FLOAT_EQ(Time::FixedTime(), 7 * 0.02F);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05F);
    EXPECT_NEAR(Time::GameTime(), 0.15, 1e-9);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02F);
    EXPECT_EQ(Time::DeviceUnixSeconds(), clock.DeviceUnixSeconds());

    // A new loop (a new game) counts from zero again.
    Platform::ManualClock otherClock(42);
    // Building the loop is enough to reset the facade; no frame is run. Declared after its clock,
    // the loop is also destroyed before it.
    MainLoop other(otherClock);
    EXPECT_EQ(Time::FrameCount(), 0U);
    EXPECT_EQ(Time::StepCount(), 0U);
    EXPECT_EQ(Time::DeviceUnixSeconds(), 42);
}

TEST_F(SceneMainLoopTest, FixedTimeDuringAStepIsTheTimeThatStepReaches) {
    std::vector<float> seen;
    auto& recorder = AddRecorder(GetScene().CreateObject("A"), "a");
    recorder.onFixedUpdate = [&seen] { seen.push_back(Time::FixedTime()); };
    Frame(0.06);
    // 0.06 s makes three steps, and the first already reads 0.02 rather than 0. Comparing the
    // vectors is exact, so FixedTime must give the same floats as these literals.
    EXPECT_EQ(seen, (std::vector<float>{0.02F, 0.04F, 0.06F}));
}

TEST_F(SceneMainLoopTest, FramePhasesRunInOrder) {
    std::vector<std::string> order;
    auto& recorder = AddRecorder(GetScene().CreateObject("A"), "a");
    // Silences the log entries but not the onUpdate and onFixedUpdate functions, so the order list
    // still fills while the log keeps Awake, OnEnable and Start.
    recorder.logUpdates = false;
    recorder.onFixedUpdate = [&order] { order.push_back("fixed update"); };
    recorder.onUpdate = [&order] { order.push_back("update"); };
    // Added out of order on purpose; equal orders keep the order of adding.
    loop.AddLateFrameHook(1000, [&order](float) { order.push_back("render"); });
    loop.AddLateFrameHook(100, [&order](float) { order.push_back("tweens"); });
    loop.AddLateFrameHook(200, [&order](float) { order.push_back("ui timers"); });
    loop.AddLateFrameHook(100, [&order](float) { order.push_back("tweens 2"); });
    loop.AddFixedStepHook(10, [&order] { order.push_back("physics"); });
    loop.AddFixedStepHook(5, [&order] { order.push_back("before physics"); });
    float hookDelta = 0.0F;
    loop.AddLateFrameHook(300, [&hookDelta](float dt) { hookDelta = dt; });

    // Two steps are due, so the FixedUpdate and step hook sequence appears twice before the single
    // Update.
    Frame(0.04);
    EXPECT_EQ(order,
              (std::vector<std::string>{"fixed update", "before physics", "physics", "fixed update", "before physics",
                                        "physics", "update", "tweens", "tweens 2", "ui timers", "render"}));
    EXPECT_FLOAT_EQ(hookDelta, 0.04F);
    EXPECT_EQ(log, (SceneTest::EventLog{"a.Awake", "a.OnEnable", "a.Start"}));
}

TEST_F(SceneMainLoopTest, HookAddedWhileHooksRunStartsNextFrame) {
    int calls = 0;
    loop.AddLateFrameHook(100, [this, &calls](float) {
        // The frame is already counted when its late hooks run, so this is true in the first frame
        // and false later; without the check another hook would be added in each frame.
        if (loop.Frames() == 1) {
            // Order 50 sorts ahead of the hook now running. Even so it must neither run in this
            // frame nor disturb the pass over the hooks.
            loop.AddLateFrameHook(50, [&calls](float) { ++calls; });
        }
    });
    Frame(0.01);
    EXPECT_EQ(calls, 0);
    Frame(0.01);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneMainLoopTest, AThrowingCallbackDoesNotStopTheFrame) {
    std::vector<Platform::Log::LogType> logged;
    Platform::Log::SetSinkForTests(
        [&logged](Platform::Log::LogType type, std::string_view) { logged.push_back(type); });
    auto& thrower = AddRecorder(GetScene().CreateObject("A"), "a");
    thrower.logUpdates = false;
    thrower.onUpdate = [] { throw std::runtime_error("broken view"); };
    AddRecorder(GetScene().CreateObject("B"), "b").logUpdates = true;
    bool rendered = false;
    loop.AddLateFrameHook(1000, [&rendered](float) { rendered = true; });
    Frame(0.01);
    // The sink writes to a local, so it is removed before that local goes away.
    Platform::Log::SetSinkForTests({});
    EXPECT_TRUE(rendered);
    // B comes after the throwing component and still gets its Update, and the late hook runs too.
    // The failure is logged as a single exception.
    EXPECT_EQ(log.back(), "b.Update");
    EXPECT_EQ(logged, std::vector<Platform::Log::LogType>{Platform::Log::LogType::Exception});
}

TEST(SceneTimeTest, WorksWithoutALoop) {
    // Clears what loops of earlier tests in the same process have left behind.
    Time::ResetForTests();
    EXPECT_EQ(Time::FrameCount(), 0U);
    EXPECT_EQ(Time::FixedTime(), 0.0F);
    EXPECT_EQ(Time::DeltaTime(), 0.0F);
    const int64_t now = Time::DeviceUnixSeconds();
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 2.0);
    {
        Platform::ManualClock manual(1234);
        Time::SetClock(&manual);
        manual.Advance(2.5);
        // 1234 + 2.5 = 1236.5, reported as whole seconds, rounded down.
        EXPECT_EQ(Time::DeviceUnixSeconds(), 1236);
        EXPECT_DOUBLE_EQ(Time::RealSinceStartup(), 2.5);
    }
    // The clock detached itself when it went away.
    EXPECT_NEAR(static_cast<double>(Time::DeviceUnixSeconds()), static_cast<double>(std::time(nullptr)), 2.0);
}

} // namespace
