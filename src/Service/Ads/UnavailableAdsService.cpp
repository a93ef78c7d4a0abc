/*
 * Answers a request to show an ad with a logged warning and an immediate failure call; success and
 * allDone are never run.
 */
#include "Service/Ads/UnavailableAdsService.h"

#include "Platform/Log/Log.h"

namespace Service::Ads {

void UnavailableAdsService::ShowAd(const std::string& placement, std::function<void()> /*success*/,
                                   std::function<void(const std::string&)> failure, std::function<void()> /*allDone*/) {
    Platform::Log::Warning("Ad requested for " + placement + " but no ad network is built in");
    if (failure) {
        failure(std::string(NoVideoText));
    }
}

} // namespace Service::Ads
