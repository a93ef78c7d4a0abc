#pragma once

#include "Platform/Tween/Tween.h"
#include "Platform/Tween/TweenControl.h"

#include <functional>

namespace Platform {

// A weak handle to a timeline of tweens and callbacks made by Tweens::NewSequence. Build it before its first
// update; a started sequence no longer changes. Tweens it takes in are played by it alone.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenControl(id) {}

    // Adds the tween (with its delay and loops) at the current end of the timeline.
    Sequence& Append(const Tween& tween);
    // Adds the tween at the given time from the timeline's start, leaving the end where it is unless the tween
    // runs past it.
    Sequence& Insert(float atSeconds, const Tween& tween);
    // Moves the end of the timeline on by a pause.
    Sequence& AppendInterval(float seconds);
    // Calls back at the current end of the timeline.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    // The timeline's length, one loop; 0 once the sequence is gone.
    float Duration() const;
};

extern template class TweenControl<Sequence>;

} // namespace Platform
