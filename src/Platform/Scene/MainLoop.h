#pragma once

#include "Platform/Scene/Scene.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

class Clock;

// Runs the game frame by frame from a clock. A frame runs the fixed steps that are due (at most
// MaxStepsPerFrame; the rest of a long frame is dropped), then the per-frame updates, then the routines, then
// the late hooks in their order (tweens 100, UI timers 200, render 1000), and last frees what was destroyed.
// Each fixed step runs its Start calls, the fixed-step updates, the fixed-step hooks in their order, and then
// the routines that wait for a step. Time spent suspended is neither stepped nor counted as a frame delta.
class MainLoop {
public:
    static constexpr double FixedStep = 0.02;
    static constexpr int MaxStepsPerFrame = 5;

    // Makes `clock` the clock of the Time facade and starts the frame and step counts from zero.
    explicit MainLoop(Clock& clock);
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    ~MainLoop();

    // Does nothing while suspended, or when called from inside a frame.
    void RunFrame();
    void Suspend();
    // The next frame measures its delta from here: the suspended time is not caught up.
    void Resume();
    bool IsSuspended() const { return suspended_; }

    Scene& GetScene() { return scene_; }

    // Hooks of equal order run in the order they were added; one added while hooks run starts next time.
    void AddLateFrameHook(int order, std::function<void(float dt)> hook);
    void AddFixedStepHook(int order, std::function<void()> hook);

    uint64_t Steps() const { return steps_; }
    uint64_t Frames() const { return frames_; }

private:
    // Hooks sorted by order; the ones added while the list runs wait aside, so no running hook is moved.
    template <class Signature> class HookList {
    public:
        void Add(int order, std::function<Signature> hook);
        template <class... Args> void Run(Args... args);

    private:
        struct Hook {
            int order;
            std::function<Signature> call;
        };
        void Insert(Hook hook);

        std::vector<Hook> hooks_;
        std::vector<Hook> added_;
        bool running_ = false;
    };

    Clock& clock_;
    HookList<void(float)> lateHooks_;
    HookList<void()> fixedHooks_;
    double lastReal_;          // clock reading at the previous frame (or at the resume)
    double accumulator_ = 0.0; // game time not yet covered by fixed steps
    double gameTime_ = 0.0;
    uint64_t frames_ = 0;
    uint64_t steps_ = 0;
    bool suspended_ = false;
    bool inFrame_ = false;
    // Last, so it goes first: objects' OnDestroy still sees the hooks and the clock.
    Scene scene_;
};

} // namespace Platform
