#pragma once

#include "Game/RewardType.h"

namespace Service {

// The analytics service as the delayed sign-in waits for it and the rules report to it. The analytics issue
// provides the real service; Instance is null until then, and with no service there is nothing to wait for or tell.
class Analytics {
public:
    virtual ~Analytics() = default;

    static inline Analytics* Instance = nullptr;

    // True once its asynchronous start-up has finished; stays false when its dependency check failed.
    virtual bool IsInitialized() const = 0;
    // The convenience controls were bought; a service that does not count purchases ignores it.
    virtual void OnNimbraControlsPurchased() {}
    // The stored consent changed (the privacy options were answered): the consent flags are read again.
    virtual void ProcessIABConsentString() {}
    // The player answered a random ad offer of the reward type; a service that does not count offers ignores it.
    virtual void OnAdOfferDecision(bool accepted, Game::RewardType rewardType) {
        (void)accepted;
        (void)rewardType;
    }
};

} // namespace Service
