#pragma once

#include <string_view>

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
    // The player took (accepted) or turned down a random ad offer for a reward of this type (its name).
    virtual void OnAdOfferDecision(bool /*accepted*/, std::string_view /*rewardType*/) {}
};

} // namespace Service
