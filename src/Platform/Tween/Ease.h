#pragma once

namespace Platform {

// The easing curves a tween can follow: each maps the share of time passed (0 to 1) to the share of the change
// applied. Back and Elastic overshoot on the way; every curve starts at exactly 0 and ends at exactly 1.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve's value at t; t is clamped to [0, 1] first.
float ApplyEase(Ease ease, float t);

} // namespace Platform
