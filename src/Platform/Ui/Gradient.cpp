/*
 * Sorts colour keys by time once, then answers each lookup by finding the two keys around the time
 * and blending them.
 */
#include "Platform/Ui/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Platform::Ui {

Gradient::Gradient(std::vector<Key> keys) : keys_(std::move(keys)) {
    // The stable sort keeps keys of equal time in the order given, which decides the colours on
    // either side of a hard step.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

ColorF Gradient::Evaluate(float time) const {
    if (keys_.empty()) {
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (!(time > keys_.front().time)) {
        return keys_.front().color; // also NaN
    }
    if (time >= keys_.back().time) {
        return keys_.back().color;
    }
    // The checks above leave a time strictly between the first and last key, so next has a key
    // before it. With keys at 0.2 and 0.6, time 0.3 gives t = 0.25.
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& key) { return t < key.time; });
    const Key& high = *next;
    const Key& low = *(next - 1);
    const float span = high.time - low.time;
    const float t = span > 0.0f ? (time - low.time) / span : 1.0f;
    return low.color + (high.color - low.color) * t;
}

} // namespace Platform::Ui
