#include "Game/GameController.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/ChapterController.h"
#include "Game/Events/EventStatusController.h"
#include "Game/Events/EventTransitionType.h"
#include "Game/Events/EventsController.h"
#include "Game/FieldPort.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/GhostSparkController.h"
#include "Game/GiftObstacleRewardController.h"
#include "Game/OfflineController.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SaveIntervalController.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/PresentationPort.h"
#include "Game/RandomAdOfferController.h"
#include "Game/RandomFindController.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillType.h"
#include "Game/Skills/SkillsUnlockController.h"
#include "Game/SocialController.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/App/AppHost.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Tween/Tweens.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/Admin/AdminMessagesController.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/Analytics.h"
#include "Service/AuthController.h"
#include "Service/Cloud/CloudControllerV2.h"
#include "Service/DailyPerks/DailyPerksController.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/Notifications/NotificationController.h"
#include "Service/RemoteConfigController.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "Service/Sales/BoostItemSalesController.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Game {

namespace {

constexpr int TweenCapacity = 500;
constexpr int SequenceCapacity = 50;

} // namespace

GameController* GameController::Instance = nullptr;

GameController::GameController() = default;

// Gives up Instance only while it still points at this object, so a controller that has taken its
// place is left alone; OnDestroy keeps the same rule.
GameController::~GameController() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameController::Awake() {
    // Comes before the load, so handlers reached by the state notices at the end of Awake find the
    // number tables built and Loca already formatting prices with Money.
    Game::Format::Initialize();
    Platform::Tweens::SetCapacity(TweenCapacity, SequenceCapacity);
    // After every interval save, cloud save decides itself whether an upload is due.
    _saveIntervalController = std::make_unique<Persistence::SaveIntervalController>([] {
        if (Service::Cloud::CloudControllerV2::Instance != nullptr) {
            Service::Cloud::CloudControllerV2::Instance->Sync(false);
        }
    });
    // A cold start counts as the return from an absence: the first CheckForGameStart asks for
    // offline gains before it starts a level itself.
    _shouldCalculateOfflineProgress = true;
    // Runs ahead of the load, because the id of the state to load may come from the notification
    // data this controller holds.
    if (Service::Notifications::NotificationController::Instance != nullptr) {
        Service::Notifications::NotificationController::Instance->OnApplicationStart();
    }

    try {
        // The id goes to the loader as it is; only a resume passes it through ResolveResumeTarget
        // first.
        Persistence::StateLoader::LoadOrInitialize(DetermineTargetGameStateId());
    } catch (const std::exception& exception) {
        // An unusable save setting: the files are left as they are, and nothing may be written over them.
        Platform::Log::Exception(exception);
        Platform::Log::Error("Start-up could not load the game; this run plays and saves nothing");
        // _hasLoadedState stays false, so Start begins no level and no routine, and
        // OnApplicationPause returns before its save.
        return;
    }
    // The instances as the loader left them serve every step below, even if a handler replaces them.
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    const std::shared_ptr<Persistence::MetaState> metaState = Persistence::MetaState::Instance;
    const auto progress = Run::Root();
    if (gameState == nullptr || metaState == nullptr || progress == nullptr) {
        // Nothing to play: the first frame, the timer loop and the pause save all need a running state.
        Platform::Log::Error("Start-up found no game to play; this run plays and saves nothing");
        return;
    }
    // Set only when the run, the meta state and the root progress are all there; from here on
    // Start may begin a level and a suspend may write the save.
    _hasLoadedState = true;

    Reward::Initialize(progress->StartTimestamp);
    if (Service::Achievements::AchievementsController::Instance != nullptr) {
        Service::Achievements::AchievementsController::Instance->Initialize();
    }
    // The bus is given a plain this, so each Add here needs its Remove in OnDestroy, or a later
    // notice would call into a destroyed object.
    EventBus::OnLevelFinished.Add(this, &GameController::OnLevelFinished);
    EventBus::OnLanguageChanged.Add(this, &GameController::OnLanguageChanged);
    EventBus::OnNumberFormatChanged.Add(this, &GameController::OnNumberFormatChanged);
    GiftObstacleRewardController::Instance().Initialize();
    if (ChapterController::Instance != nullptr) {
        ChapterController::Instance->Initialize(metaState.get());
    }
    if (Skills::SkillsUnlockController::Instance != nullptr) {
        Skills::SkillsUnlockController::Instance->Initialize();
    }
    if (Skills::SkillDrops::Instance != nullptr) {
        Skills::SkillDrops::Instance->Initialize();
    }
    // Sent last, so that handlers find the controllers above already initialized.
    EventBus::GameStateChanged(*gameState);
    EventBus::MetaStateChanged(*metaState);
}

void GameController::Start() {
    if (!_hasLoadedState) {
        return;
    }
    Platform::AppHost::SetKeepScreenOn(Settings::SettingsController::IsOn(Settings::SettingsKey::KeepScreenOn));
    // Normally the absence from Awake is still unpaid here, so this shows offline gains or starts
    // the level. After an earlier resume it is settled: if that brought gains, _hasResumedGameplay
    // holds back a second start; if not, the level starts now.
    CheckForGameStart(false, false);
    // It only keeps this first start from doubling the one of an earlier resume; a later game start (a switch
    // of game states, a restore) must start its level.
    _hasResumedGameplay = false;
    StartRoutine(DelayedSocialLogin());
    StartRoutine(ProcessRemoteEventTimings());
}

void GameController::OnDestroy() {
    EventBus::OnLevelFinished.Remove(this, &GameController::OnLevelFinished);
    EventBus::OnLanguageChanged.Remove(this, &GameController::OnLanguageChanged);
    EventBus::OnNumberFormatChanged.Remove(this, &GameController::OnNumberFormatChanged);
    _saveIntervalController.reset();
    if (Instance == this) {
        Instance = nullptr;
    }
}

// Spreads periodic work with two counters. The fast one counts fixed steps and returns to 0 at
// IntervalCycleSteps; each return moves the slow one up by one, and the slow one picks the
// controller whose turn it is. Ads, purchases and the interval save are served at every step.
void GameController::FixedUpdate() {
    ++_fixedUpdateIntervalCounter;
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    if (Service::Ads::AdsServiceV2::Instance != nullptr) {
        Service::Ads::AdsServiceV2::Instance->UpdateLoop(now);
    }
    if (Service::InAppPurchases::IapController::Instance != nullptr) {
        Service::InAppPurchases::IapController::Instance->UpdateLoop();
    }

    // The branches exclude each other and the test for a multiple comes first. IntervalCycleSteps
    // and AuthUpdateCount must therefore not be multiples of EventStatusSteps: their branches
    // would not be reached, and without the wrap the slow counter would stand still.
    // AuthUpdateCount must also lie below IntervalCycleSteps.
    if (_fixedUpdateIntervalCounter % EventStatusSteps == 0) {
        if (Events::EventStatusController::Instance != nullptr) {
            Events::EventStatusController::Instance->Update(Service::TimeController::Instance().GetServerTimestamp());
        }
    } else if (_fixedUpdateIntervalCounter == IntervalCycleSteps) {
        _fixedUpdateIntervalCounter = 0;
        ++_fixedUpdateSlowCounter;
    } else if (_fixedUpdateIntervalCounter == AuthUpdateCount) {
        if (Service::AuthController::Instance != nullptr) {
            Service::AuthController::Instance->UpdateLoop(now);
        }
    }

    // The slow counter keeps its value for a whole fast cycle, so a controller picked here is
    // updated at every fixed step of that cycle, not once. The sale timings are the exception, as
    // their case resets the counter at once.
    switch (_fixedUpdateSlowCounter) {
    case RandomFindSlowCount:
        if (RandomFindController::Instance != nullptr) {
            RandomFindController::Instance->Update(now);
        }
        break;
    case GhostSparkSlowCount:
        if (GhostSparkController::Instance != nullptr) {
            GhostSparkController::Instance->Update(now);
        }
        break;
    case RandomAdOfferSlowCount:
        if (RandomAdOfferController::Instance != nullptr) {
            RandomAdOfferController::Instance->Update(now);
        }
        break;
    case SaleTimingsSlowCount:
        if (Service::Sales::BoostItemSalesController::Instance != nullptr) {
            Service::Sales::BoostItemSalesController::Instance->ProcessTimings(
                Service::TimeController::Instance().GetServerTimestamp());
        }
        // Starts the round over, so SaleTimingsSlowCount has to be the largest of the four counts;
        // a case with a larger one would not come up.
        _fixedUpdateSlowCounter = 0;
        break;
    default:
        break;
    }

    if (_saveIntervalController != nullptr) {
        _saveIntervalController->Update();
    }
}

void GameController::CheckForGameStart(bool forceNewLevel, bool hasSwitchedGameStates) {
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    if (gameState == nullptr) {
        Platform::Log::Error("CheckForGameStart without a running game state");
        return;
    }
    if (_shouldCalculateOfflineProgress) {
        std::shared_ptr<OfflineGains> gains;
        if (OfflineController::Instance != nullptr) {
            gains =
                OfflineController::Instance->Calculate(*gameState, Service::TimeController::Instance().GetTimestamp());
        }
        if (gains != nullptr) {
            // The calculation has already started the level its damage reached.
            if (Game::PresentationPort::Instance != nullptr) {
                Game::PresentationPort::Instance->ShowOfflineProgress(gains);
            }
        } else {
            StartCurrentLevel(forceNewLevel, hasSwitchedGameStates);
        }
        _shouldCalculateOfflineProgress = false;
    } else if (!_hasResumedGameplay) {
        StartCurrentLevel(forceNewLevel, hasSwitchedGameStates);
    }

    if (Events::EventStatusController::Instance != nullptr) {
        Events::EventStatusController::Instance->UpdateEventStates();
    }
    AnnounceState();
    // The rewards the run kept (gifts not yet opened, a perk whose ceremony was closed) come back as gifts now,
    // not at the next resume of the app.
    EventBus::UncollectedRewardsChanged();
}

// Needs a running GameState, which CheckForGameStart has made sure of. Without a field it only
// warns, and the caller still updates the events and announces the state.
void GameController::StartCurrentLevel(bool forceNewLevel, bool hasSwitchedGameStates) {
    if (FieldPort::Instance == nullptr) {
        Platform::Log::Warning("No field to start the level on");
        return;
    }
    FieldPort::Instance->StartLevel(GameState::Instance->CurrentLevel, nullptr, 0.0, forceNewLevel,
                                    hasSwitchedGameStates);
}

// Repeats money, boosts and ball levels over the bus, since after a change of game state the
// values listeners last heard belong to the former run.
void GameController::AnnounceState() {
    // Read again: the level start may have replaced nothing, but a handler of the status pass may have.
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    if (gameState == nullptr) {
        return;
    }
    EventBus::MoneyChanged(gameState->Money, true);
    EventBus::UncollectedMoneyChanged(gameState->UncollectedMoney);
    EventBus::BoostsChanged();
    for (int mergeLevel = 0; mergeLevel < GameState::NumMergeLevels; ++mergeLevel) {
        EventBus::BallLevelChanged(mergeLevel, gameState->GetBallUpgradeLevel(mergeLevel));
    }
}

// A game state id in the notification data wins over the stored last one, and the home id is the
// default when nothing is stored. The result may name a state that no longer exists.
std::string GameController::DetermineTargetGameStateId() {
    std::string target = Platform::Preferences::GetString(Settings::SettingsKey::LastGameStateId, DefaultGameStateId);
    if (Service::Notifications::NotificationController::Instance != nullptr) {
        const auto data = Service::Notifications::NotificationController::Instance->GetNotificationData();
        if (data.has_value() && data->GameStateId.has_value()) {
            return *data->GameStateId;
        }
    }
    return target;
}

// Turns a wanted id into one that can be switched to. The home id passes unchecked; any other must
// belong to an event state that holds a game state. Without an EventsController no event can be
// looked up, so the home id comes back.
std::string GameController::ResolveResumeTarget(const std::string& target) const {
    if (target == DefaultGameStateId) {
        return target;
    }
    // An id from a notification or a stale preference may name an event state that is gone or holds no run:
    // switching to it would leave the running event without its state.
    const Model::EventGameStates::EventState* eventState =
        Events::EventsController::Instance != nullptr ? Events::EventsController::Instance->GetEventStateWithId(target)
                                                      : nullptr;
    if (eventState == nullptr || eventState->GameState == nullptr) {
        Platform::Log::Warning("No game state with the id '" + target + "'; the home game is the target");
        return std::string(DefaultGameStateId);
    }
    return target;
}

void GameController::OnApplicationPause(bool pauseStatus) {
    _isAppPaused = pauseStatus;
    if (Service::Ads::AdsServiceV2::Instance != nullptr) {
        Service::Ads::AdsServiceV2::Instance->OnApplicationSuspendOrResume(pauseStatus);
    }
    if (pauseStatus && Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->OnSuspend();
    }
    if (Service::Notifications::NotificationController::Instance != nullptr) {
        Service::Notifications::NotificationController::Instance->OnApplicationPause(pauseStatus);
    }
    if (Service::Admin::AdminMessagesController::Instance != nullptr) {
        Service::Admin::AdminMessagesController::Instance->OnApplicationSuspendOrResume(pauseStatus);
    }
    if (!_hasLoadedState) {
        return;
    }
    if (pauseStatus) {
        _shouldCalculateOfflineProgress = true;
        _lastSuspend = Service::TimeController::Instance().GetTimestamp();
        _lastSuspendRealTime = Platform::Time::RealSinceStartup();
        Persistence::SavegameController::Save(false);
        return;
    }
    OnApplicationResume();
}

// Moves to the wanted game state first and pays the absence second, so that the gains go to the
// state the player returns to.
void GameController::OnApplicationResume() {
    const std::shared_ptr<GameState> running = GameState::Instance;
    if (running != nullptr && Events::EventsController::Instance != nullptr) {
        const std::string target = ResolveResumeTarget(DetermineTargetGameStateId());
        const bool targetIsHome = target == DefaultGameStateId;
        // True when home is wanted while an event runs, or when an event is wanted and another
        // state runs. If event "a" is wanted and "a" is running, both halves are false and nothing
        // is switched.
        if ((targetIsHome && running->IsEvent()) || (!targetIsHome && running->EventId != target)) {
            Events::EventsController::Instance->SwitchToGameStateWithId(target, Events::EventTransitionType::Switch,
                                                                        nullptr, true);
            // The switch has booked the absence of the state it entered: at its end step, or at once for an
            // event pending its finish, which otherwise would be paid a second time below.
            if (GameState::Instance != running) {
                // Reached only when another object is now running; if the switch left the same one
                // in place, the absence is still paid below.
                _shouldCalculateOfflineProgress = false;
            }
        }
    }

    if (_shouldCalculateOfflineProgress) {
        auto& clock = Service::TimeController::Instance();
        const int64_t now = clock.GetTimestamp();
        const int64_t away = now - _lastSuspend;
        if (away >= ServerTimeSyncInterval) {
            clock.SyncServerTime();
        }
        std::shared_ptr<OfflineGains> gains;
        // Skips the calculation only for an ad whose absence lasted no longer than
        // IgnoreAdSuspendInterval, the limit included. A longer ad, or a short absence without
        // one, goes to Calculate.
        const bool shortAdPause = _isSuspendedForAd && away <= IgnoreAdSuspendInterval;
        if (!shortAdPause && OfflineController::Instance != nullptr && GameState::Instance != nullptr) {
            gains = OfflineController::Instance->Calculate(*GameState::Instance, now);
        }
        if (gains != nullptr) {
            if (Game::PresentationPort::Instance != nullptr) {
                Game::PresentationPort::Instance->ShowOfflineProgress(gains);
            }
            // Gains mean that Calculate has started the level, so Start must not start it again.
            _hasResumedGameplay = true;
            // The absence is paid as offline progress; a game pause that spans it credits only its time in play.
            if (_pauseTime >= 0.0 && _lastSuspendRealTime >= 0.0) {
                const double realNow = Platform::Time::RealSinceStartup();
                // Moves the pause start forward by the time away. Paused at 100, suspended at 130
                // and back at 430, it becomes 100 + 300 = 400, so an Unpause at 430 credits the 30
                // seconds in play. A pause that began only at 430 would come to 730 and is held at
                // 430, which keeps the elapsed time from going negative.
                _pauseTime = std::min(realNow, _pauseTime + (realNow - _lastSuspendRealTime));
            }
        }
        _shouldCalculateOfflineProgress = false;
        if (RandomFindController::Instance != nullptr) {
            RandomFindController::Instance->OnApplicationResumed();
        }
        if (GhostSparkController::Instance != nullptr) {
            GhostSparkController::Instance->OnApplicationResumed();
        }
        // Ad offers hear of the return only when it brought gains; the two controllers above hear
        // of it either way.
        if (gains != nullptr && RandomAdOfferController::Instance != nullptr) {
            RandomAdOfferController::Instance->OnApplicationResumed(true);
        }
        EventBus::UncollectedRewardsChanged();
    }
    // Cleared at the end of each resume, so the ad mark covers one absence and cannot excuse a
    // later one.
    _isSuspendedForAd = false;
}

void GameController::SaveNow() {
    Persistence::SavegameController::Save(false);
}

void GameController::Pause() {
    _isPaused = true;
    // A repeated Pause keeps the first start time, so the credit covers the whole pause and not
    // just its last part.
    if (_pauseTime < 0.0) {
        _pauseTime = Platform::Time::RealSinceStartup();
    }
    if (FieldPort::Instance != nullptr) {
        FieldPort::Instance->Pause();
    }
}

void GameController::Unpause() {
    _isPaused = false;
    if (FieldPort::Instance != nullptr) {
        FieldPort::Instance->Unpause();
    }
    // -1 marks "not timed"; a pause that began at real time 0 is timed like any other.
    if (_pauseTime >= 0.0) {
        const double elapsed = Platform::Time::RealSinceStartup() - _pauseTime;
        // A pause of MaxCreditedPauseSeconds or more earns no credit at all, not a share cut to
        // the limit. Boosts and events are prolonged by the same number of seconds.
        if (elapsed > 0.0 && elapsed < MaxCreditedPauseSeconds) {
            const auto credit = static_cast<float>(elapsed);
            if (BoostController::Instance != nullptr) {
                BoostController::Instance->ProlongBoostDuration(credit);
            }
            if (Events::EventsController::Instance != nullptr) {
                Events::EventsController::Instance->ProlongEventDuration(credit);
            }
        }
    }
    // Back to the mark, so an Unpause without a new Pause credits nothing.
    _pauseTime = -1.0;
}

// Makes another game state the running one, saves it and announces its ball levels. With
// dontCheckForGameStart the level is not started here, and an absence marked as unpaid waits for
// the next CheckForGameStart or resume.
void GameController::ResetToGameState(std::shared_ptr<GameState> gameState, bool dontSetLastActiveTimestamp,
                                      bool dontCheckForGameStart, bool dontCalculateOfflineProgress) {
    if (gameState == nullptr) {
        Platform::Log::Error("ResetToGameState without a game state; the running one stays");
        return;
    }
    // The systems derived from the run follow the switch; the views follow the hub's notices below.
    Run::Switch(std::move(gameState));
    // Has to follow the switch, so that the save holds the new run and not the former one.
    Persistence::SavegameController::Save(dontSetLastActiveTimestamp);
    EventBus::SkillCollectionUpdated(Skills::SkillType::None, false, false);
    // The parameter was moved into the switch and is empty now, so the run is read from Instance.
    const std::shared_ptr<GameState> running = GameState::Instance;
    for (int mergeLevel = 0; mergeLevel < GameState::NumMergeLevels; ++mergeLevel) {
        EventBus::BallLevelChanged(mergeLevel, running->GetBallUpgradeLevel(mergeLevel));
    }
    // The flag is only raised here: dontCalculateOfflineProgress adds no new claim but leaves one
    // that is already waiting.
    if (!dontCalculateOfflineProgress) {
        _shouldCalculateOfflineProgress = true;
    }
    if (!dontCheckForGameStart) {
        CheckForGameStart(true, false);
    }
}

// Asks the field for the level after the current one, so from CurrentLevel 41 it starts 42. It
// does not write CurrentLevel itself.
void GameController::OnLevelFinished() {
    if (FieldPort::Instance == nullptr || GameState::Instance == nullptr) {
        return;
    }
    FieldPort::Instance->StartLevel(GameState::Instance->CurrentLevel + 1, nullptr, 0.0, false, false);
}

void GameController::OnLanguageChanged() {
    // The suffix tables depend on language and number format alike, so a change of either rebuilds
    // them; with no override given, the format comes from the setting.
    Game::Format::InitializePowers();
}

void GameController::OnNumberFormatChanged() {
    Game::Format::InitializePowers();
}

Platform::Routine GameController::ProcessRemoteEventTimings() {
    double sinceRefetch = 0.0;
    int ticks = 0;
    for (;;) {
        co_await Platform::WaitSeconds(Service::RemoteEvents::RemoteEventController::TimingIntervalSeconds);
        // What the operators set while the game runs (remote events, sales, messages) arrives within the hour, as
        // it would at a resume after an hour away: the configuration is fetched again every hour, and the messages
        // are looked at as often as the events' starts are and fetched when their hour is up.
        sinceRefetch += Service::RemoteEvents::RemoteEventController::TimingIntervalSeconds;
        if (sinceRefetch >= OnlineRefetchSeconds) {
            sinceRefetch = 0.0;
            if (Service::RemoteConfigController::Instance != nullptr) {
                Service::RemoteConfigController::Instance->Refetch();
            }
        }
        if (++ticks % MessagesCheckTicks == 0 && Service::Admin::AdminMessagesController::Instance != nullptr) {
            Service::Admin::AdminMessagesController::Instance->RefetchIfDue();
        }
        // Without configured events there is nothing to time, and the server clock is not read.
        Service::RemoteEvents::RemoteEventController* remoteEvents =
            Service::RemoteEvents::RemoteEventController::Instance;
        if (remoteEvents != nullptr && remoteEvents->HasConfiguredEvents()) {
            remoteEvents->Tick(Service::TimeController::Instance().GetServerTimestamp());
        }
    }
}

// Staggers the online start-up: a first delay, a limited wait for analytics, then remote
// configuration and daily perks, and after a second delay the social sign-in. Each service is
// looked up when its turn comes, and a missing one is skipped without stopping the rest.
Platform::Routine GameController::DelayedSocialLogin() {
    co_await Platform::WaitSeconds(SocialLoginDelaySeconds);
    // With no analytics service there is nothing to wait for; one that never starts holds back the rest of the
    // start-up (remote configuration, sign-in, cloud save) for no more than a few seconds.
    const double waitUntil = Platform::Time::RealSinceStartup() + AnalyticsWaitSeconds;
    co_await Platform::WaitUntil([waitUntil] {
        return Service::Analytics::Instance == nullptr || Service::Analytics::Instance->IsInitialized() ||
               Platform::Time::RealSinceStartup() >= waitUntil;
    });
    if (Service::RemoteConfigController::Instance != nullptr) {
        Service::RemoteConfigController::Instance->Initialize();
    }
    if (Service::DailyPerks::DailyPerksController::Instance != nullptr) {
        Service::DailyPerks::DailyPerksController::Instance->Initialize();
    }
    co_await Platform::WaitSeconds(SocialLoginDelaySeconds);
    if (SocialController::Instance != nullptr) {
        SocialController::Instance->Authenticate();
    }
}

} // namespace Game
