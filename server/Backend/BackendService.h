#pragma once

#include "Backend/BackendOptions.h"
#include "Backend/RateLimiter.h"
#include "Backend/Tokens.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {
class JsonValue;
}

namespace Backend {

class Storage;

// The backend's logic, the same in the game's process and behind velmora-backend's HTTP: sign-in and sessions,
// documents, callable functions and remote configuration, each call answered as docs/backend-api.md describes.
// Every call but the server time needs a valid ID token; a user reads and writes only its own documents and
// messages. Outside input is held to sizes, a nesting depth and exact types; a bad request gets a 4xx answer and
// changes nothing. Safe to call from several threads at once.
class BackendService {
public:
    // A document's largest size, and a request's other than a document write.
    static constexpr std::size_t MaxDocumentBytes = 1024 * 1024;
    static constexpr std::size_t MaxRequestBytes = 64 * 1024;
    // Arrays and objects nested deeper than this are refused.
    static constexpr int MaxNesting = 32;
    // Ids of users, documents and messages: 1 to 128 of [A-Za-z0-9_-].
    static constexpr std::size_t MaxIdLength = 128;
    // A usage-event batch: at most this many events, each with at most MaxAnalyticsParameters parameters, names of
    // 1 to MaxAnalyticsNameLength of [A-Za-z0-9_] and texts of at most MaxAnalyticsTextLength bytes.
    static constexpr std::size_t MaxAnalyticsEvents = 200;
    static constexpr std::size_t MaxAnalyticsParameters = 25;
    static constexpr std::size_t MaxAnalyticsNameLength = 40;
    static constexpr std::size_t MaxAnalyticsTextLength = 100;
    // Sessions (sign-ins) kept per user: a further sign-in ends the one least recently refreshed.
    static constexpr int MaxSessionsPerUser = 10;
    // Zone offsets the daily-perks count accepts: UTC-14 to UTC+14.
    static constexpr int64_t MaxUtcOffsetSeconds = 14 * 3600;

    BackendService(Storage& storage, BackendOptions options);

    Platform::Backend::BackendResponse Handle(const Platform::Backend::BackendRequest& request);

    // Whether text is such an id.
    static bool IsValidId(std::string_view text);
    // Store product ids: 1 to 128 of [A-Za-z0-9._-].
    static bool IsValidProductId(std::string_view text);
    // Nesting depth of a value: 0 for a scalar, 1 for a flat array or object.
    static int Depth(const Platform::JsonValue& value);

private:
    Platform::Backend::BackendResponse Route(const Platform::Backend::BackendRequest& request);
    Platform::Backend::BackendResponse SignIn(const Platform::Backend::BackendRequest& request);
    Platform::Backend::BackendResponse Refresh(const Platform::Backend::BackendRequest& request);
    Platform::Backend::BackendResponse Document(const Platform::Backend::BackendRequest& request,
                                                const std::string& userId, std::string_view collection,
                                                std::string_view id);
    Platform::Backend::BackendResponse Function(const Platform::Backend::BackendRequest& request,
                                                std::string_view name);
    Platform::Backend::BackendResponse RemoteConfig(const std::string& userId);
    Platform::Backend::BackendResponse AnalyticsIntake(const Platform::Backend::BackendRequest& request,
                                                       const std::string& userId);
    // The store's receipts: signed for the paying user, checked for the user who claims them.
    Platform::Backend::BackendResponse StoreReceipt(std::string_view name, const std::string& userId,
                                                    const std::string& data);
    Platform::Backend::BackendResponse Session(const std::string& userId, const std::string& sessionId,
                                               const std::string& refreshToken);
    std::string NewRefreshToken(const std::string& sessionId) const;
    // The user of the request's token; nullopt when it has none that is good.
    std::optional<std::string> UserOf(const Platform::Backend::BackendRequest& request) const;
    int64_t Now() const;
    void Log(std::string_view line) const;

    Storage& storage_;
    BackendOptions options_;
    Tokens tokens_;
    // Signs store receipts, under a key of its own drawn from the signing key.
    Tokens receipts_;
    RateLimiter limiter_;
};

} // namespace Backend
