#pragma once

#include "Service/Ads/AdsServiceV2.h"

namespace Service::Ads {

// Stands in for the ad network until the ads issue builds it: no placement ever has a video, so every ad button
// reads "Loading..." and a request to show one fails at once.
class UnavailableAdsService final : public AdsServiceV2 {
public:
    static constexpr std::string_view NoVideoText = "no rewarded video available";

    void UpdateLoop(int64_t /*nowTimestamp*/) override {}
    void OnApplicationSuspendOrResume(bool /*pauseStatus*/) override {}
    bool HasRewardedVideoForPlacement(std::string_view /*placement*/) override { return false; }
    // Reports nothing: there is no placement whose availability could be told.
    void UpdateAvailability(int64_t /*nowTimestamp*/) override {}
    void ShowAd(const std::string& placement, std::function<void()> success,
                std::function<void(const std::string&)> failure, std::function<void()> allDone) override;
};

} // namespace Service::Ads
