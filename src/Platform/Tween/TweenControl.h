#pragma once

#include "Platform/Tween/LoopType.h"
#include "Platform/Tween/TweenId.h"

#include <functional>
#include <memory>

namespace Platform {

// What tweens and sequences share: timing, target, callbacks and control. Self is the handle type, so that
// settings chain without losing it. Handles are weak: once the tween is gone every call does nothing and the
// queries answer false.
template <class Self> class TweenControl {
public:
    // Waits this long before it starts; OnStart fires when the delay has passed.
    Self& SetDelay(float seconds);
    // loops < 0 plays without end; 0 and 1 play once. The delay is waited once, before the first loop.
    // Delay and loops of a tween inside a sequence stay as they were when it joined: its place is fixed.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The tween dies with its target: when the pointer expires, or as soon as isAlive (when given) answers
    // false, e.g. for an object destroyed but not yet freed. A dead target gets no more calls of any kind.
    Self& SetTarget(std::weak_ptr<const void> target, std::function<bool()> isAlive = {});
    // Advances with the real frame time, unaffected by Tweens::SetTimeScale.
    Self& SetIgnoreTimeScale(bool ignore = true);

    // When the delay has passed and the start value is taken.
    Self& OnStart(std::function<void()> callback);
    // After every step that moved the value.
    Self& OnUpdate(std::function<void()> callback);
    // Once, when the last loop ends (never for endless loops unless killed with complete).
    Self& OnComplete(std::function<void()> callback);
    // When it dies by completing or by Kill; never once its target has died, nor for a tween inside a sequence
    // when the sequence dies.
    Self& OnKill(std::function<void()> callback);

    // Stops for good. With complete, first jumps to the end (the end of the loop in progress for endless loops)
    // and fires OnUpdate and OnComplete; OnKill fires either way.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Back to before the delay, values restored to where they started, and paused; Play runs it again.
    void Rewind();

    // Neither killed nor completed yet, and its target alive.
    bool IsActive() const;
    // Active and neither paused nor inside a paused sequence (waiting out its delay counts as playing).
    bool IsPlaying() const;

    TweenId Id() const { return id_; }

protected:
    TweenControl() = default;
    explicit TweenControl(TweenId id) : id_(id) {}

    Self& Chain() { return static_cast<Self&>(*this); }

    TweenId id_;
};

} // namespace Platform
