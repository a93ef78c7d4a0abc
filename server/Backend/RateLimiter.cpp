#include "Backend/RateLimiter.h"

#include "Backend/Storage.h"

namespace Backend {

bool RateLimiter::Allow(const std::string& caller, int64_t nowMs) {
    // A database that cannot count a request now (full, read only, failing) lets it through uncounted: a write
    // then fails on its own, and a read of what is stored still answers.
    try {
        int64_t last = lastSweepMs_.load();
        if (nowMs - last > SweepIntervalMs && lastSweepMs_.compare_exchange_strong(last, nowMs)) {
            const double refillMs = burst_ / perSecond_ * 1000.0;
            storage_.ForgetIdleRequestBuckets(nowMs - static_cast<int64_t>(refillMs) - 1);
        }
        return storage_.TakeRequestToken(caller, nowMs, perSecond_, burst_);
    } catch (const StorageError&) {
        return true;
    }
}

} // namespace Backend
