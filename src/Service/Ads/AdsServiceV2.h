#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Service::Ads {

// The rewarded-ad service as the game flow and the ad buttons drive it (AdsServiceV2Impl in the game);
// Instance is null without it, and a missing service is skipped (an ad button then reads it as "no video").
class AdsServiceV2 {
public:
    virtual ~AdsServiceV2() = default;

    static inline AdsServiceV2* Instance = nullptr;

    // Every fixed step: consumes what the ad callbacks flagged.
    virtual void UpdateLoop(int64_t nowTimestamp) = 0;
    virtual void OnApplicationSuspendOrResume(bool pauseStatus) = 0;

    // Whether a rewarded video can be shown now for the placement.
    virtual bool HasRewardedVideoForPlacement(std::string_view placement) = 0;
    // Raises AdAvailabilityChanged for every placement with its current availability.
    virtual void UpdateAvailability(int64_t nowTimestamp) = 0;
    // Shows a video: success when it was watched to the end, failure (with the reason) when it could not be
    // shown, allDone when the whole flow is over (after success, also after the replacement screen).
    virtual void ShowAd(const std::string& placement, std::function<void()> success,
                        std::function<void(const std::string&)> failure, std::function<void()> allDone) = 0;
#if defined(VELMORA_DEV_TOOLS)
    // The ad network's own integration test suite (the developer panel).
    virtual void LaunchTestSuite() {}
#endif
};

} // namespace Service::Ads
