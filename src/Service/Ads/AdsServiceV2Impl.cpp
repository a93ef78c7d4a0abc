/*
 * Turns an ad network's reports into rewards, pauses and new loads. Most reports only raise a
 * flag, and UpdateLoop, driven with the current time, lets the network deliver and then acts on
 * the flags in a fixed order; a closed video also gives back music, game and the caller's allDone
 * at once. LoadStep only schedules a load, which UpdateLoop requests once its time has come.
 * ShowAd stores the caller's callbacks for those later reports, or hands them to the replacement
 * screen, which bypasses the network.
 */
#include "Service/Ads/AdsServiceV2Impl.h"

#include "EventBus.h"
#include "Game/Audio/AudioController.h"
#include "Game/FlowPort.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Platform/Ads/AdImpression.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Service::Ads {

AdsServiceV2Impl::AdsServiceV2Impl(std::unique_ptr<AdNetwork> network) : _network(std::move(network)) {
    DrawReplacement = [] { return Platform::SharedRandom::Value() < ReplacementChance; };
}

// The replacement screen's callback holds a copy of this flag, so a tap after the service is gone
// can tell that its members must not be touched.
AdsServiceV2Impl::~AdsServiceV2Impl() {
    *_alive = false;
}

void AdsServiceV2Impl::OnAdLoadFailed(const std::string& error) {
    _currentError = error;
    _flagAdLoadFailed = true;
}

void AdsServiceV2Impl::OnAdRewarded(const std::string& placement) {
    _flagAdRewarded = true;
    _currentPlacement = placement;
}

void AdsServiceV2Impl::OnAdShowFailed(const std::string& error) {
    _currentError = error;
    _flagAdShowFailed = true;
}

void AdsServiceV2Impl::OnImpressionData(const Platform::AdImpression& impression) {
    EventBus::ImpressionDataReceived(impression);
}

// Runs inside the network's report, while the reload and the availability news wait for the flag
// in UpdateLoop.
void AdsServiceV2Impl::OnAdClosed() {
    // The music comes back where the video stopped it.
    if (Game::Audio::AudioController::Instance != nullptr) {
        Game::Audio::AudioController::Instance->ResumeFromAd();
    }
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->Unpause();
        // A video that brought no app pause (a desktop's) leaves no mark for the next absence.
        Game::FlowPort::Instance->SetSuspendForAd(false);
    }
    if (_allDoneCallback) {
        // Moved out before the call, so a second close report finds nothing to call and a callback
        // that shows another ad can store its own. A moved-from std::function has no guaranteed
        // state, hence the explicit reset.
        std::function<void()> allDone = std::move(_allDoneCallback);
        _allDoneCallback = nullptr;
        allDone();
    }
    _flagAdClosed = true;
}

void AdsServiceV2Impl::UpdateLoop(int64_t now) {
    // Kept for OnApplicationSuspendOrResume, which is given no time of its own.
    _now = now;
    if (!_initialized) {
        _initialized = true;
        _network->Initialize(*this);
    }
    // Delivering before the flags are read lets a report raised in here be handled in this same
    // pass.
    _network->Update(now);
    // _loadRequested lets one scheduled load ask the network once, however many passes go by
    // before the answer.
    if (_isLoading && !_loadRequested && now >= _loadAt) {
        _loadRequested = true;
        if (_network->IsVideoReady()) {
            _flagAdReady = true;
        } else {
            _network->RequestLoad(now);
        }
    }
    if (_flagInitializationCompleted) {
        _flagInitializationCompleted = false;
        LoadStep(now);
    }
    if (_flagAdReady) {
        _flagAdReady = false;
        _isLoading = false;
        _loadVideoDelay = -1.0;
        UpdateAvailability(now);
    }
    if (_flagAdLoadFailed) {
        _flagAdLoadFailed = false;
        // Must be cleared before LoadStep, which returns at once while a load is running.
        _isLoading = false;
        UpdateAvailability(now);
        // Every failure waits at least the first retry delay: a network without fill is not asked again and
        // again at once. Only the first load after a resume goes without a wait.
        _loadVideoDelay = std::min(MaxRetrySeconds, std::max(FirstRetrySeconds, 2.0 * _loadVideoDelay));
        // With failures in a row and no resume between them, the waits run 5, 10, 20, 40, 80 and
        // then 120 seconds, since 160 is capped. A video that loads sets the delay back to -1, so
        // the next failure starts at 5 again.
        LoadStep(now);
    }
    if (_flagAdShowFailed) {
        _flagAdShowFailed = false;
        // The callbacks are emptied before the call, so those of a new request made by the handler
        // are not wiped. The caller's allDone is dropped uncalled: a failed show ends with failure
        // alone.
        std::function<void(const std::string&)> failure = std::move(_failureCallback);
        ClearCallbacks();
        if (failure) {
            failure(_currentError);
        }
        if (Game::FlowPort::Instance != nullptr) {
            Game::FlowPort::Instance->Unpause();
            // No video showed, so the next short absence is time away again.
            Game::FlowPort::Instance->SetSuspendForAd(false);
        }
        if (Game::Audio::AudioController::Instance != nullptr) {
            Game::Audio::AudioController::Instance->ResumeFromAd();
        }
        _currentPlacement.clear();
        UpdateAvailability(now);
        _loadVideoDelay = 2.0;
        LoadStep(now);
    }
    // Has to come before the closed block, which clears the placement that the reward event
    // reports.
    if (_flagAdRewarded) {
        _flagAdRewarded = false;
        // One payment per shown ad: a repeated report finds no callback.
        if (std::function<void()> success = std::move(_successCallback)) {
            _successCallback = nullptr;
            if (Game::Persistence::MetaState::Instance != nullptr) {
                ++Game::Persistence::MetaState::Instance->NumAdsWatched;
            }
            success();
            EventBus::AdEarnedReward(_currentPlacement);
        }
    }
    if (_flagAdClosed) {
        _flagAdClosed = false;
        _currentPlacement.clear();
        UpdateAvailability(now);
        _loadVideoDelay = 1.0;
        LoadStep(now);
    }
    // Counts from the last announcement, whatever caused it. With whole seconds, one made at 1000
    // is repeated at 1038, not at 1037.
    if (now - _lastAvailabilityCheck > AvailabilityCheckInterval) {
        UpdateAvailability(now);
    }
    if (_flagApplicationResumed) {
        UpdateAvailability(now);
        _flagApplicationResumed = false;
    }
}

void AdsServiceV2Impl::LoadStep(int64_t now) {
    if (_isLoading) {
        return;
    }
    _isLoading = true;
    _loadRequested = false;
    // Fractions round up to the clock's whole seconds, and a delay of zero or less means now: at
    // 1000, a delay of 5.0 gives 1005 and -1.0 gives 1000.
    _loadAt = now + (_loadVideoDelay > 0.0 ? static_cast<int64_t>(std::ceil(_loadVideoDelay)) : 0);
}

void AdsServiceV2Impl::OnApplicationSuspendOrResume(bool pauseStatus) {
    if (pauseStatus) {
        return;
    }
    // Zero also restarts the retry waits: the next failure takes the larger of 5 and 0.
    _loadVideoDelay = 0.0;
    // A load waiting out its delay goes at once.
    if (_isLoading && !_loadRequested) {
        _loadAt = _now;
    }
    _flagApplicationResumed = true;
    UpdateAvailability(_now);
}

// The placement is ignored, as the one loaded video serves whichever placement asks.
bool AdsServiceV2Impl::HasRewardedVideoForPlacement(std::string_view) {
    return _network->IsVideoReady();
}

void AdsServiceV2Impl::UpdateAvailability(int64_t now) {
    for (std::string_view placement : AllPlacements) {
        EventBus::AdAvailabilityChanged(placement, HasRewardedVideoForPlacement(placement));
    }
    _lastAvailabilityCheck = now;
}

bool AdsServiceV2Impl::HasReplacementAdAvailable() const {
    const auto& meta = Game::Persistence::MetaState::Instance;
    // The count must be above 4, so five ads have to be counted before the draw is made at all.
    return meta != nullptr && meta->NumAdsWatched > WatchedBeforeReplacements && DrawReplacement && DrawReplacement();
}

void AdsServiceV2Impl::ClearCallbacks() {
    _successCallback = nullptr;
    _failureCallback = nullptr;
    _allDoneCallback = nullptr;
}

#if defined(VELMORA_DEV_TOOLS)
void AdsServiceV2Impl::LaunchTestSuite() {
    Platform::Log::Info(std::string("Ads: test suite; the network is ") + (_initialized ? "set up" : "not set up yet"));
}
#endif

void AdsServiceV2Impl::ShowAd(const std::string& placement, std::function<void()> success,
                              std::function<void(const std::string&)> failure, std::function<void()> allDone) {
    // Drawn before the video check, so the replacement screen can appear even when no video is
    // loaded.
    const bool replacement = HasReplacementAdAvailable() && Game::PresentationPort::Instance != nullptr;
    if (!replacement && !HasRewardedVideoForPlacement(placement)) {
        // Refused before anything is paused or stored, so there is nothing to undo and allDone is
        // not called.
        if (failure) {
            failure("not_available");
        }
        _currentPlacement.clear();
        return;
    }
    _currentPlacement = placement;
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->Pause();
    }
    if (replacement) {
        ClearCallbacks();
        // The screen's one tap pays once; the callbacks go with it.
        Game::PresentationPort::Instance->ShowAdReplacement([this, alive = _alive, paid = std::make_shared<bool>(false),
                                                             placement, success = std::move(success),
                                                             allDone = std::move(allDone)] {
            if (*paid) {
                return;
            }
            *paid = true;
            if (success) {
                success();
            }
            // The caller is paid even when the service is gone; what follows uses this and stops
            // here.
            if (!*alive) {
                return;
            }
            if (Game::Persistence::MetaState::Instance != nullptr) {
                ++Game::Persistence::MetaState::Instance->NumAdsWatched;
            }
            EventBus::AdEarnedReward(placement);
            _currentPlacement.clear();
            if (Game::FlowPort::Instance != nullptr) {
                Game::FlowPort::Instance->Unpause();
            }
            if (allDone) {
                allDone();
            }
        });
        return;
    }
    // Stored before Show, so a report raised from within that call would already find them.
    _successCallback = std::move(success);
    _failureCallback = std::move(failure);
    _allDoneCallback = std::move(allDone);
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->SetSuspendForAd(true);
    }
    if (Game::Audio::AudioController::Instance != nullptr) {
        Game::Audio::AudioController::Instance->SuspendForAd();
    }
    _network->Show(placement);
}

} // namespace Service::Ads
