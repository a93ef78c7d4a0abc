/*
 * Evaluates a colour gradient from separately keyed colour and alpha channels. The constructor
 * fills empty key lists and sorts them, and Evaluate relies on both when it looks up each channel
 * through EvaluateKeys.
 */
#include "Game/Collectibles/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Game::Collectibles {

namespace {

// The value of a keyed channel at t: keys are sorted by time, value(key) reads one key's value.
template <typename Key, typename Value>
float EvaluateKeys(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value value) {
    if (t <= keys.front().Time) {
        return value(keys.front());
    }
    if (t >= keys.back().Time) {
        return value(keys.back());
    }
    // The end checks leave t strictly between the first and last times, so a key is always found
    // and it is never the first; stepping back one is therefore valid.
    const auto after = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.Time >= t; });
    const Key& next = *after;
    const Key& prev = *(after - 1);
    if (mode == Gradient::Mode::Fixed || next.Time <= prev.Time) {
        return value(next);
    }
    // With value 0.2 at time 0 and 0.8 at time 0.5, t = 0.25 gives f = 0.5 and a result of 0.5;
    // Fixed would return 0.8.
    const float f = (t - prev.Time) / (next.Time - prev.Time);
    return value(prev) + (value(next) - value(prev)) * f;
}

} // namespace

Gradient::Gradient() : Gradient({}, {}, Mode::Blend) {}

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)), mode_(mode) {
    if (colorKeys_.empty()) {
        colorKeys_.push_back({0.0f, Platform::ColorF{1.0f, 1.0f, 1.0f, 1.0f}});
    }
    if (alphaKeys_.empty()) {
        alphaKeys_.push_back({0.0f, 1.0f});
    }
    // Stability matters for keys sharing a time: between the ends, t at that time reads the first
    // of them, and a later t blends on from the last, which makes a hard colour step.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.Time < b.Time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.Time < b.Time; });
}

Platform::ColorF Gradient::Evaluate(float t) const {
    // NaN would pass every comparison below as false and land between keys; treat it as the start.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    return Platform::ColorF{
        EvaluateKeys(colorKeys_, t, mode_, [](const ColorKey& k) { return k.Color.r; }),
        EvaluateKeys(colorKeys_, t, mode_, [](const ColorKey& k) { return k.Color.g; }),
        EvaluateKeys(colorKeys_, t, mode_, [](const ColorKey& k) { return k.Color.b; }),
        EvaluateKeys(alphaKeys_, t, mode_, [](const AlphaKey& k) { return k.Alpha; }),
    };
}

} // namespace Game::Collectibles
