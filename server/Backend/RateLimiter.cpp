#include "Backend/RateLimiter.h"

#include "Backend/Storage.h"

namespace Backend {

bool RateLimiter::Allow(const std::string& caller, int64_t nowMs) {
    // A database that takes no writes just now (full, read only, gone) lets the request through uncounted: the call
    // itself then fails as it must, or, for a read, still gives the player what was stored.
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
