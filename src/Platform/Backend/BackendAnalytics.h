#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace Platform::Backend {

class BackendAuth;

// The backend's intake of usage events. Lines handed to Add are kept and sent in batches: once MaxBatchEvents are
// waiting, or SendIntervalSeconds after the oldest waiting one arrived. A batch that does not reach the backend (or
// finds nobody signed in, or the backend busy) stays kept and is sent again 5 s later, then after twice the last
// wait up to 120 s; a batch the backend refuses is dropped. While the gate says no, nothing is sent and what was
// kept is dropped. At most MaxKeptEvents wait: past that the oldest go.
class BackendAnalytics {
public:
    static constexpr std::string_view Route = "/v1/analytics/events";
    static constexpr std::size_t MaxBatchEvents = 100;
    // Well under the backend's 64 KiB per request.
    static constexpr std::size_t MaxBatchBytes = 48 * 1024;
    static constexpr std::size_t MaxKeptEvents = 5000;
    static constexpr double SendIntervalSeconds = 30.0;
    static constexpr double FirstRetrySeconds = 5.0;
    static constexpr double LongestRetrySeconds = 120.0;

    // now gives the real seconds batches are timed by (the game's clock, so simulated time drives them).
    BackendAnalytics(BackendAuth& auth, std::function<double()> now);
    BackendAnalytics(const BackendAnalytics&) = delete;
    BackendAnalytics& operator=(const BackendAnalytics&) = delete;

    // Whether sending is allowed now (the player's consent); asked before every batch.
    void SetGate(std::function<bool()> allowed);
    void Add(JsonValue line);
    // Forgets every kept line; a batch on its way is not kept again whatever its answer.
    void Discard();
    // Main thread, once a frame: sends the next batch when one is due.
    void Update();

    std::size_t KeptCount() const { return kept_.size(); }
    bool IsSending() const { return sending_ > 0; }
    // Events the backend took so far (for the log and tests).
    uint64_t AcceptedCount() const { return accepted_; }

private:
    struct Kept {
        std::string text;
        double addedAt = 0.0;
    };

    void SendBatch(double now);

    BackendAuth& auth_;
    std::function<double()> now_;
    std::function<bool()> allowed_;
    std::deque<Kept> kept_;
    // Lines at the front of kept_ that the batch on its way holds.
    std::size_t sending_ = 0;
    // Bumped by Discard, so the answer of a batch sent before it changes nothing.
    uint64_t generation_ = 0;
    double wait_ = FirstRetrySeconds;
    double dueAt_ = 0.0;
    bool retrying_ = false;
    uint64_t accepted_ = 0;
};

} // namespace Platform::Backend
