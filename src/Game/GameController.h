#pragma once

#include "Game/FlowPort.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Game::Persistence {
class SaveIntervalController;
}

namespace Game {

class GameState;

// The root of the game's own logic in the main scene. Created, it sets up the services and loads the save; on
// its first frame it starts the level (or shows offline progress); in every fixed step it runs the timer loop.
// It answers app pause and resume, and holds the game pause that ads, the ascension and state switches use.
class GameController : public Platform::Component, public FlowPort {
public:
    // Seconds away after which a resume asks for the server time again.
    static constexpr int64_t ServerTimeSyncInterval = 86400;
    // A resume at most this many seconds after an ad-caused app pause computes no offline progress.
    static constexpr int64_t IgnoreAdSuspendInterval = 300;
    // A game pause this long or longer credits nothing to boosts and the running event.
    static constexpr double MaxCreditedPauseSeconds = 600.0;
    // The longest the delayed sign-in waits for analytics to start.
    static constexpr double AnalyticsWaitSeconds = 5.0;

    // The timer loop: the interval counter runs 1 to IntervalCycleSteps and starts over, advancing the slow
    // counter; the live-event status runs on every EventStatusSteps-th count and the sign-in on AuthUpdateCount.
    static constexpr int IntervalCycleSteps = 223;
    static constexpr int EventStatusSteps = 30;
    static constexpr int AuthUpdateCount = 109;
    // Slow-counter values: each timed-offer controller runs through one whole interval cycle, the sale timings
    // once, after which the slow counter starts over.
    static constexpr int RandomFindSlowCount = 3;
    static constexpr int GhostSparkSlowCount = 7;
    static constexpr int RandomAdOfferSlowCount = 11;
    static constexpr int SaleTimingsSlowCount = 15;

    static constexpr std::string_view DefaultGameStateId = "default";
    // The two waits of the delayed sign-in, before and after remote configuration.
    static constexpr double SocialLoginDelaySeconds = 0.5;
    // How often the remote configuration is fetched again while the game runs.
    static constexpr double OnlineRefetchSeconds = 3600.0;
    // Every this many ticks of the remote events' timing the operators' messages are fetched when due.
    static constexpr int MessagesCheckTicks = 32;

    // The controller of the main scene; null without one.
    static GameController* Instance;

    GameController();
    ~GameController() override;

    // The game pause. Pauses do not nest: one Unpause ends any number of Pause calls, and the time since the
    // first of them is credited to running boosts and the running event when it is under 600 s.
    void Pause() override;
    void Unpause() override;
    // The ad service calls it right before it shows a rewarded video, and with false when the video is over or
    // could not be shown. The mark stays through an app pause under way: that pause's resume takes it.
    void SetSuspendForAd(bool suspended) override {
        if (suspended || !_isAppPaused) {
            _isSuspendedForAd = suspended;
        }
    }
    void SaveNow() override;

    bool IsPaused() const { return _isPaused; }
    bool IsSuspendedForAd() const { return _isSuspendedForAd; }
    bool IsOfflineProgressDue() const override { return _shouldCalculateOfflineProgress; }
    // False when start-up found no state to play (the loader failed): the controller then plays nothing.
    bool HasLoadedState() const { return _hasLoadedState; }

    // Makes gameState the running one and saves; unless told otherwise, flags offline progress and starts it.
    void ResetToGameState(std::shared_ptr<GameState> gameState, bool dontSetLastActiveTimestamp,
                          bool dontCheckForGameStart, bool dontCalculateOfflineProgress) override;
    // Starts the running state's level, or computes and shows the offline progress that is due; then announces
    // the state for the views.
    void CheckForGameStart(bool forceNewLevel, bool hasSwitchedGameStates);
    // The game state the app should show: a tapped notification's, else the preference "lastGameStateId".
    std::string DetermineTargetGameStateId();
    // The app goes to the background (true: save now) or comes back (false: offline progress, state switch).
    void OnApplicationPause(bool pauseStatus);

    // Starts the next level of the running state.
    void OnLevelFinished();
    // Both rebuild the number suffix tables for the new language or number format.
    void OnLanguageChanged();
    void OnNumberFormatChanged();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void OnApplicationResume();
    void StartCurrentLevel(bool forceNewLevel, bool hasSwitchedGameStates);
    void AnnounceState();
    // A resume's target that needs a switch of the running state; unknown ids mean the home game.
    std::string ResolveResumeTarget(const std::string& target) const;
    Platform::Routine DelayedSocialLogin();
    // Every second the remote events that ended go, and every 32nd second the ones that began come.
    Platform::Routine ProcessRemoteEventTimings();

    std::unique_ptr<Persistence::SaveIntervalController> _saveIntervalController;
    bool _shouldCalculateOfflineProgress = false;
    // A resume before the first frame showed offline gains (and the calculation started the level).
    bool _hasResumedGameplay = false;
    bool _isPaused = false;
    // Real seconds since start at the first Pause of the running pause; -1 when none is timed.
    double _pauseTime = -1.0;
    int _fixedUpdateIntervalCounter = 0;
    int _fixedUpdateSlowCounter = 0;
    // Device unix seconds of the last app pause; -1 before the first.
    int64_t _lastSuspend = -1;
    // Real seconds since start at the last app pause.
    double _lastSuspendRealTime = -1.0;
    bool _isSuspendedForAd = false;
    // Between an app pause and its resume.
    bool _isAppPaused = false;
    bool _hasLoadedState = false;
};

} // namespace Game
