/*
 * Turns a share of time into a share of change with closed formulas and no state. ApplyEase
 * settles both ends first and then picks one formula, so the formulas see just values strictly
 * between 0 and 1. The power curves go through the helpers built on Power, and the three bounce
 * curves are OutBounce mirrored or halved. The two halves of an in-out curve meet at 0.5 when t is
 * 0.5.
 */
#include "Platform/Tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Platform {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// The customary overshoot of the Back curves (about 10 % beyond the end value).
constexpr float BackOvershoot = 1.70158f;
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;
// Chosen with the phase offsets below so that the sine stands at a peak at the settled end: for
// InElastic at t = 1, (10 - 10.75) * 2π/3 is -π/2.
constexpr float ElasticPeriod = 2.0f * Pi / 3.0f;
constexpr float ElasticPeriodInOut = 2.0f * Pi / 4.5f;

float Power(float t, int exponent) {
    float result = 1.0f;
    for (int i = 0; i < exponent; ++i) {
        result *= t;
    }
    return result;
}

float InPower(float t, int exponent) {
    return Power(t, exponent);
}
float OutPower(float t, int exponent) {
    return 1.0f - Power(1.0f - t, exponent);
}
// The first half is the in curve at double speed and half height, the second its mirror image.
// With exponent 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPower(float t, int exponent) {
    return t < 0.5f ? Power(2.0f, exponent - 1) * Power(t, exponent) : 1.0f - Power(-2.0f * t + 2.0f, exponent) / 2.0f;
}

// Four parabolas that touch 1 where they join. Each later one is shifted to its own middle and
// lifted: at t = 2 / 2.75 the second gives 7.5625 * (0.5 / 2.75)² + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float ApplyEase(Ease ease, float t) {
    // Also catches NaN: a broken time never reaches a curve.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    // The ends are returned outright because some formulas miss them: OutExpo at 1 would give 1 -
    // 2^-10, about 0.999.
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
    // Dips below 0 before rising, about -0.088 at t = 0.5, so callers must accept values outside 0
    // to 1.
    case Ease::InBack:
        return (BackOvershoot + 1.0f) * t * t * t - BackOvershoot * t * t;
    case Ease::OutBack:
        return 1.0f + (BackOvershoot + 1.0f) * Power(t - 1.0f, 3) + BackOvershoot * Power(t - 1.0f, 2);
    case Ease::InOutBack:
        return t < 0.5f ? (Power(2.0f * t, 2) * ((BackOvershootInOut + 1.0f) * 2.0f * t - BackOvershootInOut)) / 2.0f
                        : (Power(2.0f * t - 2.0f, 2) *
                               ((BackOvershootInOut + 1.0f) * (2.0f * t - 2.0f) + BackOvershootInOut) +
                           2.0f) /
                              2.0f;
    case Ease::InElastic:
        return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ElasticPeriod);
    case Ease::OutElastic:
        return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * ElasticPeriod) + 1.0f;
    case Ease::InOutElastic:
        return t < 0.5f
                   ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * ElasticPeriodInOut)) / 2.0f
                   : std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * ElasticPeriodInOut) / 2.0f + 1.0f;
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached when ease holds no listed enumerator; the curve is then linear.
    return t;
}

} // namespace Platform
