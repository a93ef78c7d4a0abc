#pragma once

#include "Service/Ads/AdNetwork.h"
#include "Service/Ads/AdsServiceV2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Service::Ads {

// The rewarded-ads service over an ad network: it keeps one video loading (retrying failed loads after a growing
// delay), tells the ad buttons which placements have a video, shows a video (now and then the game's own thank-you
// screen instead) with the game paused, and pays the caller's success once per shown ad.
class AdsServiceV2Impl final : public AdsServiceV2, private AdNetworkListener {
public:
    static constexpr int64_t AvailabilityCheckInterval = 37;
    static constexpr std::string_view RewardedVideoPlacement = "DefaultRewardedVideo";
    static constexpr std::string_view RandomAdOfferPlacement = "randomOffer_capped";
    static constexpr std::array<std::string_view, 2> AllPlacements{RewardedVideoPlacement, RandomAdOfferPlacement};
    // Failed loads wait at least this long, doubling up to the cap.
    static constexpr double FirstRetrySeconds = 5.0;
    static constexpr double MaxRetrySeconds = 120.0;
    // From the sixth ad on, this share of ads shows the thank-you screen instead of a video.
    static constexpr int WatchedBeforeReplacements = 4;
    static constexpr float ReplacementChance = 0.075f;

    explicit AdsServiceV2Impl(std::unique_ptr<AdNetwork> network);
    ~AdsServiceV2Impl() override;

    void UpdateLoop(int64_t nowTimestamp) override;
    void OnApplicationSuspendOrResume(bool pauseStatus) override;
    bool HasRewardedVideoForPlacement(std::string_view placement) override;
    void UpdateAvailability(int64_t nowTimestamp) override;
    void ShowAd(const std::string& placement, std::function<void()> success,
                std::function<void(const std::string&)> failure, std::function<void()> allDone) override;
#if defined(VELMORA_DEV_TOOLS)
    // The stand-in network has no suite of its own: it says what it holds.
    void LaunchTestSuite() override;
#endif

    // The wait before the next load; negative while none is pending.
    double LoadVideoDelay() const {
        return _loadVideoDelay;
    }
    bool IsLoading() const {
        return _isLoading;
    }
    // The draw of the thank-you screen; a test replaces it to choose.
    std::function<bool()> DrawReplacement;

private:
    void OnInitializationCompleted() override {
        _flagInitializationCompleted = true;
    }
    void OnAdReady() override {
        _flagAdReady = true;
    }
    void OnAdLoadFailed(const std::string& error) override;
    void OnAdRewarded(const std::string& placement) override;
    void OnAdShowFailed(const std::string& error) override;
    void OnAdClosed() override;
    void OnImpressionData(const Platform::AdImpression& impression) override;

    void LoadStep(int64_t now);
    bool HasReplacementAdAvailable() const;
    void ResumeFromShow();
    void ClearCallbacks();

    std::unique_ptr<AdNetwork> _network;
    bool _initialized = false;
    bool _isLoading = false;
    // When the network is asked for the video the load step waits for; unset while none waits.
    bool _loadRequested = false;
    int64_t _loadAt = 0;
    std::string _currentPlacement;
    std::string _currentError;
    bool _flagInitializationCompleted = false;
    bool _flagAdReady = false;
    bool _flagAdLoadFailed = false;
    bool _flagAdShowFailed = false;
    bool _flagAdRewarded = false;
    bool _flagAdClosed = false;
    bool _flagApplicationResumed = false;
    // The next load after a resume goes at once; later failures wait again.
    bool _resumedLoad = false;
    std::function<void()> _successCallback;
    std::function<void(const std::string&)> _failureCallback;
    std::function<void()> _allDoneCallback;
    int64_t _lastAvailabilityCheck = -1;
    int64_t _now = 0;
    double _loadVideoDelay = -1.0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::Ads
