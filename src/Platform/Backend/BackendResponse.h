#pragma once

#include <cstdint>
#include <string>

namespace Platform::Backend {

// The backend's answer to one BackendRequest. Status 0 means the backend was not reached (no connection, a time-out):
// then Body is empty and TransportError says why.
struct BackendResponse {
    int Status = 0;
    // JSON text: the answer record, an error record {"error":{"status","message"}}, or a document's stored bytes.
    std::string Body;
    // A document's revision (the ETag header) and the server's time of its last write in milliseconds since 1970
    // (the X-Update-Time header); 0 for other answers.
    int64_t Revision = 0;
    int64_t UpdateTimeMs = 0;
    std::string TransportError;
    // True when the backend did not answer within the call's time-out (TransportError then says so).
    bool TimedOut = false;

    bool Reached() const { return Status != 0; }
    bool Ok() const { return Status >= 200 && Status < 300; }
};

} // namespace Platform::Backend
