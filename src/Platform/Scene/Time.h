#pragma once

#include <cstdint>

namespace Platform {

class Clock;
class MainLoop;

// The game's clocks in one place. The main loop advances the frame and step values; without a loop they read
// zero and the clock values still come from the current clock (a system clock unless one was set).
class Time {
public:
    // Game time reached by the current fixed step: step k runs at k * FixedDeltaTime(). Constant during a step
    // and between steps; 0 before the first step.
    static float FixedTime();
    // Game time of the current frame: the sum of frame deltas, a suspension left out.
    static double GameTime();
    // Seconds between the previous frame and this one (a suspension left out); 0 before the first frame.
    static float DeltaTime();
    static float FixedDeltaTime();
    static int64_t DeviceUnixSeconds();
    // Real seconds since the clock started, a suspension included.
    static double RealSinceStartup();
    // Frames begun so far: 1 during the first frame.
    static uint64_t FrameCount();
    // Fixed steps begun so far: 1 during the first step.
    static uint64_t StepCount();

    static Clock& GetClock();
    // nullptr goes back to the system clock. The caller keeps the clock alive while it is set.
    static void SetClock(Clock* clock);

    // Zeroes the frame and step values and goes back to the system clock.
    static void ResetForTests();

private:
    friend class MainLoop;
    static void BeginFrame(uint64_t frame, double delta, double gameTime);
    static void BeginStep(uint64_t step);
    static void ResetCounters();
};

} // namespace Platform
