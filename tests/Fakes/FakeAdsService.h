#pragma once

#include "Service/Ads/AdsServiceV2.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Fakes {

// An ads service whose placements have a video exactly while the test says so; it keeps each ShowAd request with
// its callbacks for the test to finish the ad flow.
class FakeAdsService final : public Service::Ads::AdsServiceV2 {
public:
    struct Request {
        std::string Placement;
        std::function<void()> Success;
        std::function<void(const std::string&)> Failure;
        std::function<void()> AllDone;
    };

    std::set<std::string, std::less<>> Available;
    std::vector<Request> Requests;
    int AvailabilityUpdates = 0;

    // Makes a placement (un)available and announces it, as the service does when a video loads or is used.
    void SetAvailable(const std::string& placement, bool available);

    void UpdateLoop(int64_t) override {}
    void OnApplicationSuspendOrResume(bool) override {}
    bool HasRewardedVideoForPlacement(std::string_view placement) override { return Available.contains(placement); }
    void UpdateAvailability(int64_t) override;
    void ShowAd(const std::string& placement, std::function<void()> success,
                std::function<void(const std::string&)> failure, std::function<void()> allDone) override {
        Requests.push_back({placement, std::move(success), std::move(failure), std::move(allDone)});
    }
};

} // namespace Fakes
