#pragma once

#include "Service/Ads/AdNetwork.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Service::Ads {

// How the stand-in ad network behaves, from a comma-separated text (the VELMORA_ADS setting): "fill" (videos
// load, the default) or "nofill" (no video ever loads), "loadfail" (loads fail with an error), "fail" (a video
// that loaded fails to show), "delay=N" (a load takes N seconds, 1 by default) and "video=N" (the video's
// countdown, 5 seconds by default).
struct AdNetworkSetting {
    static constexpr const char* Variable = "VELMORA_ADS";

    bool Fill = true;
    bool LoadFails = false;
    bool ShowFails = false;
    int LoadSeconds = 1;
    int VideoSeconds = 5;

    // Unknown words are refused with the reason.
    static std::optional<AdNetworkSetting> Parse(std::string_view text, std::string* error);
    // The setting of VELMORA_ADS, or the defaults when it is unset or unreadable (logged).
    static AdNetworkSetting FromEnvironment();
};

// The game's stand-in for an ad network: a load answers after the set delay with a video or none, and a shown
// video is the full-screen countdown of the screens, which pays when closed after the countdown.
class StandInAdNetwork final : public AdNetwork {
public:
    // What each stand-in video reports having earned, in US dollars.
    static constexpr double ImpressionRevenue = 0.012;

    explicit StandInAdNetwork(AdNetworkSetting setting) : _setting(setting) {}
    ~StandInAdNetwork() override { *_alive = false; }
    StandInAdNetwork(const StandInAdNetwork&) = delete;
    StandInAdNetwork& operator=(const StandInAdNetwork&) = delete;

    void Initialize(AdNetworkListener& listener) override;
    void RequestLoad(int64_t now) override;
    void Update(int64_t now) override;
    bool IsVideoReady() const override { return _ready; }
    void Show(const std::string& placement) override;

    const AdNetworkSetting& Setting() const { return _setting; }

private:
    AdNetworkSetting _setting;
    AdNetworkListener* _listener = nullptr;
    std::optional<int64_t> _loadDoneAt;
    bool _ready = false;
    bool _showing = false;
    // The video's screen may outlive the network (the game ending while it shows).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::Ads
