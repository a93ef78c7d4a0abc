/*
 * Queues usage events as JSON text and posts them in batches, one request at a time. Add appends a
 * line, and Update, which has to be called regularly, sends once a batch is full, the oldest line
 * has waited long enough or a retry is due. Lines stay queued until the answer arrives: sending_
 * counts those at the front that are on their way, and generation_ tells an answer whether its
 * lines still exist.
 */
#include "Platform/Backend/BackendAnalytics.h"

#include "Platform/Backend/BackendAuth.h"
#include "Platform/Backend/BackendError.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <utility>

namespace Platform::Backend {

namespace {

// Worth sending again: the backend was not reached, nobody is signed in yet, or it was busy or failed inside.
bool IsPassing(const BackendResponse& response) {
    return !response.Reached() || response.Status == 401 || response.Status == 429 || response.Status >= 500;
}

} // namespace

BackendAnalytics::BackendAnalytics(BackendAuth& auth, std::function<double()> now)
    : auth_(auth), now_(std::move(now)) {}

void BackendAnalytics::SetGate(std::function<bool()> allowed) {
    allowed_ = std::move(allowed);
}

void BackendAnalytics::Add(JsonValue line) {
    kept_.push_back({line.Write(), now_()});
    while (kept_.size() > MaxKeptEvents && kept_.size() > sending_) {
        // The oldest line not on its way makes room.
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(sending_));
    }
}

void BackendAnalytics::Discard() {
    kept_.clear();
    sending_ = 0;
    // Makes the answer to a request still in flight count as outdated, so it cannot remove lines
    // added after this point.
    ++generation_;
    retrying_ = false;
    wait_ = FirstRetrySeconds;
}

void BackendAnalytics::Update() {
    if (sending_ > 0 || kept_.empty()) {
        return;
    }
    const double now = now_();
    // While retrying, the backoff time alone decides; a full batch does not cut the wait short.
    const bool due = retrying_ ? now >= dueAt_
                               : kept_.size() >= MaxBatchEvents || now - kept_.front().addedAt >= SendIntervalSeconds;
    if (!due) {
        return;
    }
    // Consent is asked right before sending, and a refusal empties the queue instead of holding it
    // back.
    if (allowed_ && !allowed_()) {
        Discard();
        return;
    }
    SendBatch(now);
}

void BackendAnalytics::SendBatch(double) {
    std::string body = R"({"events":[)";
    std::size_t count = 0;
    for (const Kept& line : kept_) {
        // The 3 covers the comma and the closing "]}". The count test lets a first line over the
        // byte limit go alone, since it would otherwise block the queue for good.
        if (count == MaxBatchEvents || (count > 0 && body.size() + line.text.size() + 3 > MaxBatchBytes)) {
            break;
        }
        body += (count > 0 ? "," : "") + line.text;
        ++count;
    }
    body += "]}";
    // Set before the request so the handler finds the right count even if it runs inside the call.
    sending_ = count;
    const uint64_t generation = generation_;
    auth_.SendAuthorized({"POST", std::string(Route), std::move(body), "", "", "local"},
                         [this, generation](BackendResponse response) {
                             if (generation != generation_) {
                                 return;
                             }
                             const std::size_t sent = std::min(sending_, kept_.size());
                             sending_ = 0;
                             if (!response.Ok() && IsPassing(response)) {
                                 retrying_ = true;
                                 dueAt_ = now_() + wait_;
                                 // The delay doubles with each passing failure up to the cap; an
                                 // accepted or refused batch sets it back.
                                 wait_ = std::min(wait_ * 2.0, LongestRetrySeconds);
                                 return;
                             }
                             if (response.Ok()) {
                                 accepted_ += sent;
                             } else {
                                 Log::Warning("Usage events refused by the backend and dropped: " +
                                              BackendError::FromResponse(response).Status);
                             }
                             // Accepted and refused batches both leave the queue, as a refused one
                             // would be refused again. Lines added meanwhile sit behind the batch
                             // and are kept.
                             kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(sent));
                             retrying_ = false;
                             wait_ = FirstRetrySeconds;
                         });
}

} // namespace Platform::Backend
