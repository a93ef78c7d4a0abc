/*
 * Gives each caller a bucket of tokens that refills with time up to burst_; a request takes one
 * token and is refused when less than one is left.
 */
#include "Backend/RateLimiter.h"

#include <algorithm>

namespace Backend {

bool RateLimiter::Allow(const std::string& caller, int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    const double refillMs = burst_ / perSecond_ * 1000.0;
    if (nowMs - lastSweepMs_ > static_cast<int64_t>(refillMs) * 4) {
        lastSweepMs_ = nowMs;
        // A bucket untouched for refillMs would be full again, so dropping it changes no answer.
        std::erase_if(buckets_,
                      [&](const auto& entry) { return static_cast<double>(nowMs - entry.second.atMs) >= refillMs; });
    }
    auto [found, isNew] = buckets_.try_emplace(caller, Bucket{burst_, nowMs});
    Bucket& bucket = found->second;
    if (!isNew) {
        const double elapsed = static_cast<double>(std::max<int64_t>(0, nowMs - bucket.atMs)) / 1000.0;
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
        bucket.atMs = nowMs;
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

} // namespace Backend
