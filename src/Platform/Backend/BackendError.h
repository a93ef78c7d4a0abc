#pragma once

#include "Platform/Backend/BackendResponse.h"

#include <string>
#include <string_view>

namespace Platform::Backend {

// Why a call failed, in the backend's words: a status name ("Unauthenticated", "PermissionDenied", ...) and a
// message for the log. A backend that was not reached gives "Unavailable", or "DeadlineExceeded" after a time-out.
struct BackendError {
    std::string Status;
    std::string Message;

    // The error of a failed response: its {"error":{"status","message"}} record, else one made from the HTTP status.
    static BackendError FromResponse(const BackendResponse& response);
    static BackendError Make(std::string_view status, std::string_view message);
    // Calls that need a signed-in user, made while none is.
    static BackendError NotSignedIn();
};

} // namespace Platform::Backend
