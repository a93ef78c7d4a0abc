#pragma once

#include "Platform/Tween/Sequence.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Tween/TweenValue.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace Platform {

// The game's tween engine, run on the main thread by the main loop's late hook (order 100). Tweens play from the
// first Update after they were made; callbacks may make, kill or rewind tweens at any time, also during Update.
class Tweens {
public:
    // Tweens the property read by getter and written by setter to endValue over duration seconds. The start
    // value is read when the tween starts (after its delay). T is taken from endValue.
    template <TweenValue T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);
    // An empty timeline; fill it before the next Update.
    static Sequence NewSequence();
    // Calls back once after delay seconds (scaled time unless SetIgnoreTimeScale is set on the handle).
    static Tween DelayedCall(float delay, std::function<void()> callback);

    // Kills every tween and sequence whose target is target (same object, same address); with complete, each
    // jumps to its end first. A tween inside a sequence stops and the sequence plays on. Returns how many.
    static int KillAll(const std::weak_ptr<const void>& target, bool complete = false);

    // Advances everything by dt real seconds: dt times the time scale for most tweens, dt for those that ignore
    // the time scale. A dt that is negative or not finite counts as 0.
    static void Update(float dt);
    // Reserves room for that many tweens and sequences so the first ones allocate nothing; more are made when
    // needed, there is no upper limit.
    static void SetCapacity(int tweens, int sequences);
    static void SetTimeScale(float scale);
    static float TimeScale();
    // Drops every tween and sequence without callbacks and sets the time scale back to 1 (test harness, restart).
    static void Reset();
};

} // namespace Platform
