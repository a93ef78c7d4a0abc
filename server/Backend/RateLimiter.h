#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Backend {

// A bounded request rate per caller: each caller has a bucket of Burst requests that refills at PerSecond; a
// request finding it empty is refused. Callers idle long enough to have a full bucket are forgotten.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    // True when the caller may make a request at nowMs (and counts it).
    bool Allow(const std::string& caller, int64_t nowMs);

private:
    struct Bucket {
        double tokens = 0.0;
        int64_t atMs = 0;
    };

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    int64_t lastSweepMs_ = 0;
};

} // namespace Backend
