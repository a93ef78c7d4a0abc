/*
 * Turns a failed response into a status name and a message, taking the first source that applies:
 * the transport's failure, the error record in the body, then the bare HTTP status.
 */
#include "Platform/Backend/BackendError.h"

#include "Platform/Json/JsonValue.h"

#include <optional>

namespace Platform::Backend {

namespace {

// Fallback names, used when the body gives none. Codes may share a name, as 409 and 412 do, and an
// unlisted one such as 500 becomes "Internal".
std::string_view StatusOfCode(int code) {
    switch (code) {
    case 400:
        return "InvalidArgument";
    case 401:
        return "Unauthenticated";
    case 403:
        return "PermissionDenied";
    case 404:
        return "NotFound";
    case 409:
    case 412:
        return "FailedPrecondition";
    case 413:
        return "InvalidArgument";
    case 429:
        return "ResourceExhausted";
    case 503:
        return "Unavailable";
    default:
        return "Internal";
    }
}

} // namespace

BackendError BackendError::FromResponse(const BackendResponse& response) {
    if (!response.Reached()) {
        return Make(response.TimedOut ? "DeadlineExceeded" : "Unavailable", response.TransportError);
    }
    if (const std::optional<JsonValue> body = JsonValue::ParseStrict(response.Body)) {
        if (const JsonValue* error = body->Find("error"); error != nullptr && error->IsObject()) {
            const JsonValue* status = error->Find("status");
            const JsonValue* message = error->Find("message");
            // The record counts only if its status is a string; a missing message merely leaves
            // the text empty. A 503 with an HTML body falls through to "Unavailable" and "HTTP
            // status 503".
            if (status != nullptr && status->IsString()) {
                return Make(*status->AsString(),
                            message != nullptr && message->IsString() ? *message->AsString() : std::string());
            }
        }
    }
    return Make(StatusOfCode(response.Status), "HTTP status " + std::to_string(response.Status));
}

BackendError BackendError::Make(std::string_view status, std::string_view message) {
    return BackendError{std::string(status), std::string(message)};
}

BackendError BackendError::NotSignedIn() {
    return Make("Unauthenticated", "nobody is signed in");
}

} // namespace Platform::Backend
