#pragma once

#include "Platform/Backend/BackendResponse.h"

namespace Platform::Backend {

struct BackendRequest;

// How requests reach the backend: the backend library in this process, or a velmora-backend server over HTTP. Send
// blocks until the answer (or the call's time-out); the client calls it from its worker thread only, one call at a
// time, so an implementation needs no lock of its own for what only Send touches.
class BackendTransport {
public:
    virtual ~BackendTransport() = default;

    virtual BackendResponse Send(const BackendRequest& request) = 0;
};

} // namespace Platform::Backend
