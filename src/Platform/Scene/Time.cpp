/*
 * Keeps one process-wide set of frame and step values, written through BeginFrame and BeginStep
 * and handed back by the getters. Clock readings are not stored: each call asks the current clock
 * afresh, so real time can move on within a frame while game time stands still.
 */
#include "Platform/Scene/Time.h"

#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/SystemClock.h"

namespace Platform {

namespace {

struct TimeState {
    Clock* clock = nullptr;
    uint64_t frames = 0;
    uint64_t steps = 0;
    float fixedTime = 0.0F;
    float delta = 0.0F;
    double gameTime = 0.0;
};

TimeState& State() {
    static TimeState state;
    return state;
}

// Built at the first reading with no clock set, so its real seconds count from then and not from
// process start.
Clock& DefaultClock() {
    static SystemClock clock;
    return clock;
}

} // namespace

float Time::FixedTime() {
    return State().fixedTime;
}
double Time::GameTime() {
    return State().gameTime;
}
float Time::DeltaTime() {
    return State().delta;
}
float Time::FixedDeltaTime() {
    return static_cast<float>(MainLoop::FixedStep);
}
int64_t Time::DeviceUnixSeconds() {
    return GetClock().DeviceUnixSeconds();
}
double Time::RealSinceStartup() {
    return GetClock().RealSeconds();
}
uint64_t Time::FrameCount() {
    return State().frames;
}
uint64_t Time::StepCount() {
    return State().steps;
}

Clock& Time::GetClock() {
    Clock* clock = State().clock;
    return clock != nullptr ? *clock : DefaultClock();
}

// The counters stay as they are. Going back to nullptr finds the same default clock again, so its
// real seconds carry on rather than restart.
void Time::SetClock(Clock* clock) {
    State().clock = clock;
}

void Time::ResetForTests() {
    ResetCounters();
    State().clock = nullptr;
}

void Time::BeginFrame(uint64_t frame, double delta, double gameTime) {
    TimeState& state = State();
    state.frames = frame;
    state.delta = static_cast<float>(delta);
    state.gameTime = gameTime;
}

void Time::BeginStep(uint64_t step) {
    TimeState& state = State();
    state.steps = step;
    // From the step count, not a running sum, so no rounding piles up over a long session.
    state.fixedTime = static_cast<float>(static_cast<double>(step) * MainLoop::FixedStep);
}

void Time::ResetCounters() {
    TimeState& state = State();
    state.frames = 0;
    state.steps = 0;
    state.fixedTime = 0.0F;
    state.delta = 0.0F;
    state.gameTime = 0.0;
}

} // namespace Platform
