/*
 * Keeps each write in pending_ from Set until it lands, is refused or is replaced, and finds it
 * again by generation number. Set and Update both go through Send, whose reply handler decides
 * whether the entry is dropped or scheduled for another try. Update starts those tries once their
 * time has come, so without it a failed write stays pending. Each write's reply ends in
 * CheckWaiters, which releases the waiters when pending_ is empty.
 */
#include "Platform/Backend/BackendDocuments.h"

#include "Platform/Backend/BackendAuth.h"
#include "Platform/Backend/BackendClient.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <utility>

namespace Platform::Backend {

namespace {

std::string DocumentRoute(const std::string& path) {
    return "/v1/documents/" + path;
}

// Worth sending again: the backend was not reached, was busy or failed inside.
bool IsPassing(const BackendResponse& response) {
    // A 403 or 412, for example, is not passing, so Send drops such a write instead of repeating
    // it.
    return !response.Reached() || response.Status == 429 || response.Status >= 500;
}

} // namespace

BackendDocuments::BackendDocuments(BackendClient& client, BackendAuth& auth, std::function<double()> now)
    : client_(client), auth_(auth), now_(std::move(now)) {}

void BackendDocuments::Get(const std::string& path, std::function<void(ReadResult)> done) {
    auth_.SendAuthorized(
        {"GET", DocumentRoute(path), "", "", "", "local"}, [done = std::move(done)](BackendResponse response) {
            ReadResult result;
            if (response.Ok()) {
                result.Document =
                    DocumentSnapshot{true, std::move(response.Body), response.Revision, response.UpdateTimeMs};
            } else if (response.Status == 404) {
                // A missing document is a successful read: Error stays empty and the snapshot has
                // Exists false and revision 0.
                result.Document = DocumentSnapshot{};
            } else {
                result.Error = BackendError::FromResponse(response);
            }
            if (done) {
                done(std::move(result));
            }
        });
}

void BackendDocuments::Set(const std::string& path, std::string bytes, std::optional<int64_t> expectedRevision,
                           std::function<void(WriteResult)> done) {
    // A newer write of the same path makes a kept one pointless; one being sent is left to finish.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.path == path && !p.sending; }),
                   pending_.end());
    Pending write;
    write.path = path;
    write.bytes = std::move(bytes);
    write.expectedRevision = expectedRevision;
    write.generation = nextGeneration_++;
    // Copied out first, because write is moved into pending_ on the next line.
    const uint64_t generation = write.generation;
    pending_.push_back(std::move(write));
    Send(generation, std::move(done));
}

void BackendDocuments::Send(uint64_t generation, std::function<void(WriteResult)> done) {
    Pending* write = Find(generation);
    if (write == nullptr) {
        return;
    }
    // Keeps Update from sending the entry a second time, and Set from erasing it, while the reply
    // is outstanding.
    write->sending = true;
    // The bytes are copied, not moved, since the kept entry may have to be sent again.
    BackendRequest request{"PUT", DocumentRoute(write->path), write->bytes, "", "", "local"};
    if (write->expectedRevision.has_value()) {
        request.IfMatch = std::to_string(*write->expectedRevision);
    }
    // Update passes no handler, which marks its sends as retries. This is read before done is
    // moved into the lambda.
    const bool retry = !done;
    auth_.SendAuthorized(
        std::move(request), [this, generation, retry, done = std::move(done)](BackendResponse response) {
            // Looked up anew, because pending_ may have grown or shrunk since the send and a
            // pointer into it would dangle.
            Pending* sent = Find(generation);
            WriteResult result;
            if (response.Ok()) {
                result.Revision = response.Revision;
                // Copied before Drop erases the entry that sent points to.
                const std::string path = sent != nullptr ? sent->path : std::string();
                Drop(generation);
                if (retry && landed_) {
                    landed_(path, response.Revision);
                }
            } else {
                result.Error = BackendError::FromResponse(response);
                result.Stale = response.Status == 412;
                // With a newer write of the same path in the list, this one is not kept even after
                // a passing failure; sent later, it could overwrite the newer bytes.
                const bool superseded =
                    sent != nullptr && std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
                        return p.path == sent->path && p.generation > generation;
                    });
                if (sent != nullptr && IsPassing(response) && !superseded) {
                    sent->sending = false;
                    // The wait is used first and doubled afterwards: a write failing at second 100
                    // is due at 105, and the following waits are 10, 20, 40, 80 and then 120
                    // seconds.
                    sent->dueAt = now_() + sent->wait;
                    sent->wait = std::min(sent->wait * 2.0, LongestRetrySeconds);
                } else {
                    if (retry && !superseded) {
                        Log::Warning("A kept cloud write was refused and dropped: " + result.Error->Status);
                    }
                    Drop(generation);
                }
            }
            if (done) {
                done(std::move(result));
            }
            // Comes after done, so a write that done starts still holds the waiters back.
            CheckWaiters();
        });
}

BackendDocuments::Pending* BackendDocuments::Find(uint64_t generation) {
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [generation](const Pending& p) { return p.generation == generation; });
    return found != pending_.end() ? &*found : nullptr;
}

void BackendDocuments::Drop(uint64_t generation) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [generation](const Pending& p) { return p.generation == generation; }),
                   pending_.end());
}

void BackendDocuments::Update() {
    const double now = now_();
    // Generations are gathered first, so that pending_ is not being iterated while Send works on
    // it.
    std::vector<uint64_t> due;
    for (const Pending& write : pending_) {
        if (!write.sending && write.dueAt <= now) {
            due.push_back(write.generation);
        }
    }
    for (const uint64_t generation : due) {
        Send(generation, {});
    }
}

void BackendDocuments::WaitForPendingWrites(std::function<void()> done) {
    waiters_.push_back(std::move(done));
    // With writes pending, the reply to the last one runs the check. With none, no reply would
    // come, so the check is posted.
    if (pending_.empty()) {
        client_.Post([this] { CheckWaiters(); });
    }
}

void BackendDocuments::CheckWaiters() {
    if (!pending_.empty() || waiters_.empty()) {
        return;
    }
    // Taken out before running, so a waiter that registers another one adds to a fresh list and
    // not to the one being iterated.
    std::vector<std::function<void()>> waiters = std::move(waiters_);
    waiters_.clear();
    for (const auto& waiter : waiters) {
        if (waiter) {
            waiter();
        }
    }
}

void BackendDocuments::SetLandedHandler(std::function<void(const std::string&, int64_t)> handler) {
    landed_ = std::move(handler);
}

bool BackendDocuments::HasPendingWrites() const {
    return !pending_.empty();
}

bool BackendDocuments::BackendAnswering() const {
    return client_.LastReplyReached();
}

} // namespace Platform::Backend
