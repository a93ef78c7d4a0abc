#pragma once

#include "Platform/Tween/Ease.h"
#include "Platform/Tween/TweenControl.h"

namespace Platform {

// A weak handle to one value tween (or delayed call) made by Tweens. A default-made handle names nothing.
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenControl(id) {}

    // The curve of every loop; Ease::OutQuad unless set.
    Tween& SetEase(Ease ease);
    // The end value becomes an offset. Each step adds the change of the offset since the last step to the
    // property's current value, so other movers of the same property keep their share. Set before it starts.
    Tween& SetRelative(bool relative = true);
};

extern template class TweenControl<Tween>;

} // namespace Platform
