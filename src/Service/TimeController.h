#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace Service {

// The game's one source of time: fixed-step game time for field timers, device unix seconds (the
// simulated moment while the offline calculation runs) and server time (device time corrected by the
// measured device-minus-server difference).
class TimeController {
public:
    static constexpr int64_t NotMeasured = std::numeric_limits<int64_t>::min();
    // Seconds between two server-time requests.
    static constexpr int64_t SyncIntervalSeconds = 30;

    static TimeController& Instance();
    // Forgets the measurement, as at a new process start (test harness).
    static void ResetForTests();

    // Game time at the start of the current fixed step.
    float GetTime() const;
    // Device unix seconds, or the offline calculation's timestamp while it runs.
    int64_t GetTimestamp() const;
    // Device time minus the difference: the one measured in this process, else the saved one, else none.
    int64_t GetServerTimestamp();
    // Starts a measurement unless one ran in this process or the last request is under 30 s old.
    void SyncServerTime();
    void SetLastKnownServerTimeDiff(int64_t cacheLastKnownServerTimeDiff);

    // A difference was measured by a request of this process (a saved one does not count).
    bool HasMeasuredThisProcess() const { return _measuredThisProcess; }

private:
    void OnServerTime(int64_t serverTime);

    int64_t _lastServerSyncDiff = NotMeasured;
    // Device time of the last request; none before the first.
    std::optional<int64_t> _lastSyncTimestamp;
    // Separate from _lastServerSyncDiff, which may hold the saved difference: only a measurement of this
    // process stops the requests, so a failed first request is retried.
    bool _measuredThisProcess = false;
};

} // namespace Service
