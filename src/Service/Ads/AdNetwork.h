#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {
struct AdImpression;
}

namespace Service::Ads {

// What the ads service hears from its ad network. Every report comes on the main thread.
class AdNetworkListener {
public:
    virtual ~AdNetworkListener() = default;
    virtual void OnInitializationCompleted() = 0;
    virtual void OnAdReady() = 0;
    // error is empty when the network simply had no video.
    virtual void OnAdLoadFailed(const std::string& error) = 0;
    virtual void OnAdRewarded(const std::string& placement) = 0;
    virtual void OnAdShowFailed(const std::string& error) = 0;
    virtual void OnAdClosed() = 0;
    // A video began showing; the network's record of it.
    virtual void OnImpressionData(const Platform::AdImpression&) {}
};

// The rewarded-video network the ads service wraps: it loads one video at a time when asked and shows it for a
// placement; its reports go to the listener.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(AdNetworkListener& listener) = 0;
    // Starts loading a video; the answer (ready or failed) comes later from Update.
    virtual void RequestLoad(int64_t now) = 0;
    // Delivers what is due at now (device unix seconds).
    virtual void Update(int64_t now) = 0;
    virtual bool IsVideoReady() const = 0;
    virtual void Show(const std::string& placement) = 0;
};

} // namespace Service::Ads
