#pragma once

#include "Platform/Backend/BackendError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Backend {

class BackendAuth;
class BackendClient;

// A document as the backend keeps it: the exact bytes written, its revision (1 for the first write, one more for
// each later one) and the server's time of the last write.
struct DocumentSnapshot {
    bool Exists = false;
    std::string Bytes;
    int64_t Revision = 0;
    int64_t UpdateTimeMs = 0;
};

// The backend's document store, by path ("progress/<user id>"). A write that does not reach the backend is
// reported failed and also kept: it is sent again, 5 s later and then after twice the last wait up to 120 s,
// until it lands or a newer write of the same path replaces it; a write the backend refuses is dropped.
class BackendDocuments {
public:
    static constexpr double FirstRetrySeconds = 5.0;
    static constexpr double LongestRetrySeconds = 120.0;

    struct ReadResult {
        std::optional<DocumentSnapshot> Document;
        std::optional<BackendError> Error;
    };
    struct WriteResult {
        std::optional<BackendError> Error;
        // The revision the write made; 0 after an error.
        int64_t Revision = 0;
        // The backend refused the write because the document's revision is no longer the one expected.
        bool Stale = false;
    };

    // now gives the real seconds the retries are timed by (the game's clock, so simulated time drives them).
    BackendDocuments(BackendClient& client, BackendAuth& auth, std::function<double()> now);
    BackendDocuments(const BackendDocuments&) = delete;
    BackendDocuments& operator=(const BackendDocuments&) = delete;

    void Get(const std::string& path, std::function<void(ReadResult)> done);
    // Overwrites the document with bytes. expectedRevision: the revision the writer last saw (0: the document must
    // not exist); nullopt writes whatever is there.
    void Set(const std::string& path, std::string bytes, std::optional<int64_t> expectedRevision,
             std::function<void(WriteResult)> done);
    // done runs once no write is pending or being sent (at once, in a later pump, when none is).
    void WaitForPendingWrites(std::function<void()> done);
    // Runs for every kept write that lands on a later try, with its path and the revision it made.
    void SetLandedHandler(std::function<void(const std::string& path, int64_t revision)> handler);
    // Main thread, once a frame: sends the kept writes whose wait is over.
    void Update();
    bool HasPendingWrites() const;
    // Whether the backend answered the game's last call of any kind (a store call, analytics, a function...).
    bool BackendAnswering() const;

private:
    struct Pending {
        std::string path;
        std::string bytes;
        std::optional<int64_t> expectedRevision;
        uint64_t generation = 0;
        double wait = FirstRetrySeconds;
        double dueAt = 0.0;
        bool sending = false;
    };

    void Send(uint64_t generation, std::function<void(WriteResult)> done);
    Pending* Find(uint64_t generation);
    void Drop(uint64_t generation);
    void CheckWaiters();

    BackendClient& client_;
    BackendAuth& auth_;
    std::function<double()> now_;
    std::vector<Pending> pending_;
    uint64_t nextGeneration_ = 1;
    std::vector<std::function<void()>> waiters_;
    std::function<void(const std::string&, int64_t)> landed_;
};

} // namespace Platform::Backend
