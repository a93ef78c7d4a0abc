#pragma once

#include "Service/Cloud/CloudState.h"

#include <cstdint>

namespace Service::Cloud {

// Cloud save: one copy of the whole save in the signed-in user's cloud document, uploaded at most every 180 s and
// at once after an ascension or a purchase, with the choice between the two copies offered when they differ. The
// app installs CloudControllerV2Impl; Instance is null without online services.
class CloudControllerV2 {
public:
    virtual ~CloudControllerV2() = default;

    static inline CloudControllerV2* Instance = nullptr;

    // After every interval save (unforced), a purchase grant and an ascension (forced).
    virtual void Sync(bool force) = 0;
    virtual CloudState State() const = 0;
    // Device seconds of the last successful upload's start; 0 before the first.
    virtual int64_t LastSyncTimestamp() const = 0;
    // Device seconds when every pending write was last reported sent; 0 before that.
    virtual int64_t LastPendingWriteFinishedTimestampTimestamp() const = 0;
    // Whether the backend answered the last call the game made to it; a connection whose backend stopped answering
    // stays Connected (the next sync tries again) but is not shown as connected.
    virtual bool BackendAnswering() const { return true; }
};

} // namespace Service::Cloud
