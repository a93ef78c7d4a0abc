#pragma once

#include <string>

namespace Platform::Backend {

// One call to the backend, as the HTTP API of docs/backend-api.md spells it: the same record reaches the backend in
// the game's own process and, as an HTTP request, a velmora-backend server.
struct BackendRequest {
    // "GET", "PUT" or "POST".
    std::string Method;
    // From the root, without the query ("/v1/documents/progress/abc").
    std::string Path;
    std::string Body;
    // The ID token for the Authorization header; empty for the calls that need none.
    std::string BearerToken;
    // A document write's precondition (the If-Match header): the revision the writer last saw, "0" for a document
    // that must not exist yet; empty writes whatever is there.
    std::string IfMatch;
    // Who sent it, for the rate limit of calls without a token: the peer address over HTTP, "local" in process.
    std::string Peer = "local";
};

} // namespace Platform::Backend
