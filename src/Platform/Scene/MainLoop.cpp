/*
 * RunFrame turns the time since the last clock reading into one frame: it updates the Time facade
 * first, so that the scene code and hooks it then calls see the new frame, and pays the elapsed
 * time out in fixed steps. The accumulator carries the unpaid remainder from frame to frame. Hook
 * lists run each hook under a guard, so one that throws is logged and the later ones still run.
 */
#include "Platform/Scene/MainLoop.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/Clock.h"
#include "Platform/Scene/Time.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace Platform {

namespace {

// A delta that is a whole number of steps up to rounding (five frames of 0.1 s against 0.02) counts them all.
constexpr double StepTolerance = 1e-9;

template <class Call> void Guarded(Call&& call) {
    try {
        call();
    } catch (const std::exception& exception) {
        Log::Exception(exception);
    } catch (...) {
        Log::Error("A frame hook threw something that is not a std::exception");
    }
}

} // namespace

template <class Signature> void MainLoop::HookList<Signature>::Add(int order, std::function<Signature> hook) {
    if (!hook) {
        return;
    }
    if (running_) {
        added_.push_back(Hook{order, std::move(hook)});
    } else {
        Insert(Hook{order, std::move(hook)});
    }
}

template <class Signature> template <class... Args> void MainLoop::HookList<Signature>::Run(Args... args) {
    running_ = true;
    for (Hook& hook : hooks_) {
        Guarded([&] { hook.call(args...); });
    }
    running_ = false;
    for (Hook& hook : added_) {
        Insert(std::move(hook));
    }
    added_.clear();
}

template <class Signature> void MainLoop::HookList<Signature>::Insert(Hook hook) {
    // upper_bound lands behind hooks of equal order: adding 100 to 100, 200 gives 100, 100, 200
    // with the new one second.
    const auto at = std::upper_bound(hooks_.begin(), hooks_.end(), hook.order,
                                     [](int order, const Hook& other) { return order < other.order; });
    hooks_.insert(at, std::move(hook));
}

// The clock is kept by reference, so it must outlive the loop. The first frame's delta counts from
// this reading.
MainLoop::MainLoop(Clock& clock) : clock_(clock), lastReal_(clock.RealSeconds()) {
    Time::SetClock(&clock);
    Time::ResetCounters();
}

MainLoop::~MainLoop() = default;

void MainLoop::RunFrame() {
    if (suspended_ || inFrame_) {
        return;
    }
    inFrame_ = true;

    const double now = clock_.RealSeconds();
    // A clock that reads the same or earlier gives a delta of zero, so game time and the
    // accumulator do not run backwards.
    const double delta = now > lastReal_ ? now - lastReal_ : 0.0;
    lastReal_ = now;
    ++frames_;
    gameTime_ += delta;
    Time::BeginFrame(frames_, delta, gameTime_);

    accumulator_ += delta;
    // With 0.05 s gathered, two steps are due and 0.01 s stays for the next frame.
    const double due = std::floor((accumulator_ + StepTolerance) / FixedStep);
    // All due steps are subtracted, also those over the limit: after a frame of 1 s, 50 are due, 5
    // run and 45 are dropped, while gameTime_ still moves by the full second. The clamp removes
    // the tiny negative remainder the tolerance can leave.
    accumulator_ = std::clamp(accumulator_ - due * FixedStep, 0.0, FixedStep);
    // The limit is applied before the cast, because a huge double would not fit an int.
    const int steps = static_cast<int>(std::min(due, static_cast<double>(MaxStepsPerFrame)));

    scene_.RunStarts();
    for (int step = 0; step < steps; ++step) {
        ++steps_;
        Time::BeginStep(steps_);
        scene_.RunStarts();
        scene_.RunFixedUpdate();
        fixedHooks_.Run();
        scene_.RunFixedStepRoutines();
    }
    scene_.RunStarts();
    scene_.RunUpdate();
    scene_.RunRoutines();
    lateHooks_.Run(static_cast<float>(delta));
    scene_.EndFrame();

    inFrame_ = false;
}

void MainLoop::Suspend() {
    suspended_ = true;
}

void MainLoop::Resume() {
    if (!suspended_) {
        return;
    }
    suspended_ = false;
    lastReal_ = clock_.RealSeconds();
}

void MainLoop::AddLateFrameHook(int order, std::function<void(float dt)> hook) {
    lateHooks_.Add(order, std::move(hook));
}

void MainLoop::AddFixedStepHook(int order, std::function<void()> hook) {
    fixedHooks_.Add(order, std::move(hook));
}

} // namespace Platform
