/*
 * Plays the part of an ad network from a text setting, without any real ads. A requested load
 * becomes a due time that Update compares with the clock it is given, answering with a video, an
 * empty result or an error. Show uses up the loaded video, and the screen's callback reports the
 * reward and the close. Initialize has to come first, as nothing is reported without a listener.
 */
#include "Service/Ads/StandInAdNetwork.h"

#include "Platform/Ads/AdImpression.h"

#include "Game/PresentationPort.h"
#include "Platform/Log/Log.h"

#include <charconv>
#include <cstdlib>

namespace Service::Ads {

namespace {

// The whole text must be a number from 0 to 3600: "5s", an empty text and "4000" all give nothing.
std::optional<int> Seconds(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 3600) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Reads the words from left to right, so a later one overrides an earlier one: "fill,nofill" ends
// without fill. Empty words are skipped, but one unknown word rejects the whole text.
std::optional<AdNetworkSetting> AdNetworkSetting::Parse(std::string_view text, std::string* error) {
    AdNetworkSetting setting;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Filled inside the conditions below, so "delay=x" fails its branch and ends up as an
        // unknown word.
        std::optional<int> seconds;
        if (word == "fill") {
            setting.Fill = true;
        } else if (word == "nofill") {
            setting.Fill = false;
        } else if (word == "loadfail") {
            setting.LoadFails = true;
        } else if (word == "fail") {
            setting.ShowFails = true;
        } else if (word.starts_with("delay=") && (seconds = Seconds(word.substr(6)))) {
            setting.LoadSeconds = *seconds;
        } else if (word.starts_with("video=") && (seconds = Seconds(word.substr(6)))) {
            setting.VideoSeconds = *seconds;
        } else if (!word.empty()) {
            if (error != nullptr) {
                *error = "unknown ads setting '";
                *error += word;
                *error += "'";
            }
            return std::nullopt;
        }
    }
    return setting;
}

AdNetworkSetting AdNetworkSetting::FromEnvironment() {
    const char* text = std::getenv(Variable);
    if (text == nullptr) {
        return {};
    }
    std::string error;
    if (std::optional<AdNetworkSetting> setting = Parse(text, &error)) {
        return *setting;
    }
    Platform::Log::Warning(std::string(Variable) + ": " + error + "; the ads use their defaults");
    return {};
}

// Keeps a plain pointer, so the listener must stay alive as long as this network reports to it.
void StandInAdNetwork::Initialize(AdNetworkListener& listener) {
    _listener = &listener;
    _listener->OnInitializationCompleted();
}

// Ignored while a video is held or a load is running, so a second request neither restarts the
// wait nor gets its own answer.
void StandInAdNetwork::RequestLoad(int64_t now) {
    if (_ready || _loadDoneAt.has_value()) {
        return;
    }
    _loadDoneAt = now + _setting.LoadSeconds;
}

void StandInAdNetwork::Update(int64_t now) {
    if (!_loadDoneAt.has_value() || now < *_loadDoneAt || _listener == nullptr) {
        return;
    }
    // Cleared before reporting, so the listener may ask for the next load from within its
    // callback.
    _loadDoneAt.reset();
    // A set load error wins over the fill setting; the empty error below means there was simply no
    // video.
    if (_setting.LoadFails) {
        _listener->OnAdLoadFailed("load failed (stand-in setting)");
    } else if (!_setting.Fill) {
        _listener->OnAdLoadFailed("");
    } else {
        _ready = true;
        _listener->OnAdReady();
    }
}

void StandInAdNetwork::Show(const std::string& placement) {
    if (_listener == nullptr) {
        return;
    }
    Game::PresentationPort* screens = Game::PresentationPort::Instance;
    // A refused show leaves a loaded video in place, since it is used up only further down.
    if (!_ready || _showing || _setting.ShowFails || screens == nullptr) {
        _listener->OnAdShowFailed(!_ready ? "no video loaded" : "the video could not be shown");
        return;
    }
    // The video is used up once it shows.
    _ready = false;
    _showing = true;
    _listener->OnImpressionData(Platform::AdImpression{"stand-in", "rewarded_video", placement, ImpressionRevenue});
    screens->ShowAdVideo(placement, _setting.VideoSeconds, [this, alive = _alive, placement](bool watched) {
        // Checked before any member, because the screen may call back after the network was
        // destroyed.
        if (!*alive) {
            return;
        }
        _showing = false;
        if (_listener == nullptr) {
            return;
        }
        // A video closed early reports only the close; otherwise the reward comes first.
        if (watched) {
            _listener->OnAdRewarded(placement);
        }
        _listener->OnAdClosed();
    });
}

} // namespace Service::Ads
