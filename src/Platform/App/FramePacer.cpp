/*
 * Moves the next frame's due time forward one period per call and returns what is left until then.
 */
#include "Platform/App/FramePacer.h"

#include <algorithm>

namespace Platform {

double FramePacer::WaitAfterFrame(double nowSeconds, int framesPerSecond) {
    // Rates below 1 count as 1, which avoids dividing by zero.
    const double period = 1.0 / std::max(1, framesPerSecond);
    nextFrameAt_ += period;
    if (nextFrameAt_ < nowSeconds - period) {
        nextFrameAt_ = nowSeconds;
        return 0.0;
    }
    return std::max(0.0, nextFrameAt_ - nowSeconds);
}

} // namespace Platform
