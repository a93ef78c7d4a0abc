#pragma once

namespace Service {

// The remote configuration as the delayed sign-in starts it. The online-services issue provides the real
// controller; Instance is null until then and the start is skipped.
class RemoteConfigController {
public:
    virtual ~RemoteConfigController() = default;

    static inline RemoteConfigController* Instance = nullptr;

    // Sets the in-code defaults, then fetches and activates the remote values.
    virtual void Initialize() = 0;
};

} // namespace Service
