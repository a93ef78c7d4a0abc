#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Backend {

class Storage;

// A bounded request rate per caller, kept in the database so that every server sharing it counts alike: each
// caller has a bucket of Burst requests that refills at PerSecond; a request finding it empty is refused. Callers
// idle long enough to have a full bucket are forgotten (at most once a minute per server). While the database
// cannot count requests, they are let through.
class RateLimiter {
public:
    RateLimiter(Storage& storage, double perSecond, double burst)
        : storage_(storage), perSecond_(perSecond), burst_(burst) {}

    // True when the caller may make a request at nowMs (and counts it).
    bool Allow(const std::string& caller, int64_t nowMs);

private:
    static constexpr int64_t SweepIntervalMs = 60'000;

    Storage& storage_;
    double perSecond_;
    double burst_;
    std::atomic<int64_t> lastSweepMs_ = 0;
};

} // namespace Backend
