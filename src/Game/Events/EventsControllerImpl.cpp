/*
 * Tracks which run is running, the home game or an event's, and moves the player between them. A
 * switch checks its target, saves, and then goes through three steps: the first pauses, the second
 * swaps the run and announces it, the third resumes. The transition view is handed the steps as
 * callbacks; without it, or when it declines, they run at once in the same order. Joining an event
 * builds a fresh run, attaches it to the event's state and then takes that same path. Initialize
 * has to come first, because until then there is no list and no event can be found or joined.
 */
#include "Game/Events/EventsControllerImpl.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/FieldController.h"
#include "Game/FieldPort.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/OfflineController.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsKey.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/Preferences.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/Notifications/NotificationController.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <cmath>

namespace Game::Events {

using Model::EventGameStates::EventState;

EventsControllerImpl::EventsControllerImpl() {
    // A cloud restore begins a run on another root without a load: the old root's list is gone with it.
    Run::Follow(this, [this] {
        // A run that begins on the same root must not get here: Initialize would forget the
        // current event and id that a switch or the loader has set.
        if (Run::Root().get() != _root) {
            Initialize();
        }
    });
}

// The callback captures this object, so it has to be withdrawn before the object goes.
EventsControllerImpl::~EventsControllerImpl() {
    Run::Unfollow(this);
}

void EventsControllerImpl::Initialize() {
    // Every load and cloud restore brings its own list.
    _root = Run::Root().get();
    // The address of the loader's list is kept, not a copy, so status changes made through it land
    // in the loaded save's own states.
    _eventStates = &Persistence::StateLoader::EventStates();
    // The pointer refers to an element of the earlier list and must not outlive it. With the id
    // cleared as well, the next switch is never taken for one to the run already running, even
    // when it goes to "default".
    _currentEventState = nullptr;
    _currentGameStateId.reset();
}

// Keeps the address of the argument, so callers pass the element of the saved list, not a
// temporary copy. With the id set too, a later switch to the same event returns early.
void EventsControllerImpl::SetCurrentEventState(EventState& eventState) {
    _currentGameStateId = eventState.Id();
    _currentEventState = &eventState;
}

// A non-null answer does not prove that an event's run is running: while the home game runs and an
// event is joined, the search below returns that Active event. Code that needs the running one
// reads _currentEventState instead.
EventState* EventsControllerImpl::CurrentEventState() {
    if (_currentEventState != nullptr) {
        return _currentEventState;
    }
    if (_eventStates == nullptr) {
        return nullptr;
    }
    for (const auto& state : *_eventStates) {
        if (state != nullptr && state->Status == EventStatus::Active) {
            return state.get();
        }
    }
    return nullptr;
}

EventState* EventsControllerImpl::GetEventStateWithId(std::string_view id) {
    if (_currentEventState != nullptr && _currentGameStateId.has_value() && id == *_currentGameStateId) {
        return _currentEventState;
    }
    if (_eventStates == nullptr) {
        return nullptr;
    }
    for (const auto& state : *_eventStates) {
        if (state != nullptr && state->Id() == id) {
            return state.get();
        }
    }
    return nullptr;
}

std::optional<int64_t> EventsControllerImpl::GetEndTimestamp(const EventState& eventState) {
    if (eventState.Config() == nullptr) {
        return std::nullopt;
    }
    return eventState.EndTimestamp();
}

// Like the two queries below, answers false before Initialize and skips null entries.
bool EventsControllerImpl::HasActiveEvent() const {
    return _eventStates != nullptr && std::any_of(_eventStates->begin(), _eventStates->end(), [](const auto& s) {
               return s != nullptr && s->Status == EventStatus::Active;
           });
}

bool EventsControllerImpl::HasEventAvailableToJoin() const {
    return _eventStates != nullptr && std::any_of(_eventStates->begin(), _eventStates->end(), [](const auto& s) {
               return s != nullptr && s->Status == EventStatus::Available;
           });
}

bool EventsControllerImpl::HasEventsUnlocked() const {
    return _eventStates != nullptr &&
           std::any_of(_eventStates->begin(), _eventStates->end(), [](const auto& s) { return s && s->IsUnlocked(); });
}

void EventsControllerImpl::StartNewEventGameState(EventState& eventState) {
    // Membership is tested by address, not id: a copy of a saved state would receive the run while
    // the list's own element stayed without it. A switch under way is refused here already, since
    // otherwise the event would be Active and counted as started while the final switch was turned
    // down.
    if (_eventStates == nullptr || eventState.Status != EventStatus::Available || HasActiveEvent() || _isSwitching ||
        std::none_of(_eventStates->begin(), _eventStates->end(),
                     [&](const auto& s) { return s.get() == &eventState; })) {
        return;
    }
    const std::shared_ptr<Persistence::MetaState> meta = Persistence::StateLoader::MetaState();
    if (meta != nullptr && meta->MetaStatistics != nullptr) {
        ++meta->MetaStatistics->NumEventStarts;
    }
    std::shared_ptr<GameState> run = GameState::GetInitialGameState();
    run->HasUnlockedSkills = true;
    run->EventId = eventState.Id();
    Service::TimeController& clock = Service::TimeController::Instance();
    // Provisional: the middle step of a Start sets it again, so the time spent in the opening half
    // of the transition is not charged to the event.
    eventState.StartTimestamp = clock.GetServerTimestamp();
    eventState.ActiveRandomizedBoostEffectType = EventState::NoRandomizedBoostEffect;
    // Offline progress measures a run's absence on the device clock, whatever the server's says.
    run->LastActiveTimestamp = clock.GetTimestamp() + 60;
    const std::shared_ptr<GameState> home = Persistence::StateLoader::DefaultGameState();
    run->IsAutoMerge = home != nullptr && home->IsAutoMerge;
    // The run must be attached before the switch below, which looks the event up by id and refuses
    // one without a run.
    eventState.GameState = run;
    eventState.Status = EventStatus::Active;
    eventState.DurationBonusSeconds = -2;
    EventBus::EventStatusChanged(eventState.Id(), EventStatus::Active);
    if (PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->SetTabBalls();
    }
    SwitchToGameStateWithId(eventState.Id(), EventTransitionType::Start, nullptr, false);
}

void EventsControllerImpl::SwitchToGameStateWithId(std::string_view gameStateId, EventTransitionType transitionType,
                                                   EventState* fromEndingEventState, bool noAnimation) {
    if (_isSwitching) {
        // The steps of one switch are not interleaved with another's.
        Platform::Log::Warning("A game-state switch is under way; the switch to '" + std::string(gameStateId) +
                               "' is refused");
        return;
    }
    // Has to be read before _currentEventState is moved to the target further down.
    if (fromEndingEventState == nullptr) {
        fromEndingEventState = _currentEventState;
    }
    const std::string target = gameStateId.empty() ? std::string(DefaultGameStateId) : std::string(gameStateId);
    if (_currentGameStateId.has_value() && target == *_currentGameStateId) {
        return;
    }
    // The target is resolved completely before anything is saved or changed, so a failed lookup
    // leaves the running game untouched.
    EventState* targetState = nullptr;
    std::shared_ptr<GameState> targetRun;
    if (target == DefaultGameStateId) {
        targetRun = Persistence::StateLoader::DefaultGameState();
    } else {
        if (_eventStates != nullptr) {
            for (const auto& state : *_eventStates) {
                if (state != nullptr && state->Id() == target) {
                    targetState = state.get();
                    break;
                }
            }
        }
        if (targetState == nullptr || targetState->GameState == nullptr) {
            // An unknown id leaves the running run and its event state as they are.
            Platform::Log::Warning("No game state with the id '" + target + "' to switch to");
            return;
        }
        targetRun = targetState->GameState;
    }
    if (targetRun == nullptr) {
        Platform::Log::Error("No home game to switch to");
        return;
    }
    Persistence::SavegameController::Save(noAnimation);
    // The reminders of the game left: the home game, or an event still running.
    const std::shared_ptr<GameState> leaving = GameState::Instance;
    if (leaving != nullptr && Service::Notifications::NotificationController::Instance != nullptr) {
        const EventState* leavingEvent = leaving->IsEvent() ? leaving->EventState() : nullptr;
        // An event left in PendingFinish, or one whose state cannot be found, schedules no
        // reminders.
        if (!leaving->IsEvent() || (leavingEvent != nullptr && leavingEvent->Status == EventStatus::Active)) {
            Service::Notifications::NotificationController::Instance->ScheduleNotifications();
        }
    }
    // Null means the home game. The middle and end steps read this member instead of receiving the
    // event, so it must be set before either runs.
    _currentEventState = targetState;
    Platform::Preferences::SetString(Settings::SettingsKey::LastGameStateId,
                                     targetRun->EventId.value_or(std::string(DefaultGameStateId)));

    // The view may call these after this method has returned, so the target is captured as an
    // owned string, not as the caller's view. The controller itself has to outlive the transition.
    const auto start = [this] { StartStep(); };
    const auto middle = [this, target, transitionType] { MiddleStep(target, transitionType); };
    const auto end = [this, transitionType] { EndStep(transitionType); };
    // The cards: the state left (null: home) and the state entered; a start shows only the event joined.
    EventState* from = transitionType == EventTransitionType::Start ? nullptr : fromEndingEventState;
    EventState* to = transitionType == EventTransitionType::Finish ? nullptr : _currentEventState;
    // Home to event A shows (null, A), A to home shows (A, null), and A to B shows (null, B).
    // Finishing A shows (A, null).
    if (transitionType == EventTransitionType::Switch && to != nullptr) {
        from = nullptr;
    }
    if (!noAnimation && PresentationPort::Instance != nullptr) {
        // Set before the call because the view might run the steps inside it; set afterwards, it
        // would overwrite the reset made by EndStep and block later switches.
        _isSwitching = true;
        // True means the view has taken over the steps. It must then reach the end step, or every
        // further switch is refused.
        if (PresentationPort::Instance->PlayEventTransition(static_cast<int>(transitionType), from, to, start, middle,
                                                            end)) {
            return;
        }
        _isSwitching = false;
    }
    start();
    middle();
    end();
}

void EventsControllerImpl::StartStep() {
    // EndStep lifts this pause, except for an event in PendingFinish, which stays paused.
    if (GameController::Instance != nullptr) {
        GameController::Instance->Pause();
    }
    if (PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->HideEventsPopup();
        PresentationPort::Instance->HideEventDetailsPopup();
    }
}

void EventsControllerImpl::MiddleStep(const std::string& gameStateId, EventTransitionType transitionType) {
    // The second save of a Finish: the first came before the transition, this one just before the
    // run is swapped.
    if (transitionType == EventTransitionType::Finish) {
        Persistence::SavegameController::Save(true);
    }
    _currentGameStateId = gameStateId;
    if (FieldController::Instance != nullptr) {
        // Done before the swap so that no spark or running merge of the run left carries over;
        // false removes the special sparks too.
        FieldController::Instance->ClearBalls(false);
    }
    EventState* const event = _currentEventState;
    const bool pendingFinish = event != nullptr && event->Status == EventStatus::PendingFinish;
    const std::shared_ptr<GameState> run =
        event != nullptr ? event->GameState : Persistence::StateLoader::DefaultGameState();
    if (run == nullptr) {
        Platform::Log::Error("The game state switched to is gone");
        return;
    }
    run->ResetHighestBallMergeLevel();
    if (GameController::Instance != nullptr) {
        GameController::Instance->ResetToGameState(run, true, true, pendingFinish);
    } else {
        Run::Switch(run);
    }
    // From here on the new run is in place, so listeners to these events read its values and not
    // those of the run left.
    EventBus::UpgradesChanged({});
    if (BoostController::Instance != nullptr) {
        // The absence of the state entered is worked out first (at the end step), with the boosts that ran out
        // during it still there to count up to their ends.
        if (GameController::Instance == nullptr || !GameController::Instance->IsOfflineProgressDue()) {
            BoostController::Instance->CheckForExpiry();
        }
        BoostController::Instance->UpdateBoostEffects();
    }
    EventBus::BoostsChanged();
    EventBus::MoneyChanged(run->Money, true);
    EventBus::UncollectedMoneyChanged(run->UncollectedMoney);
    EventBus::GameStateSwitched();
    // The running state is now the one entered, so this drops the reminders queued for it, not
    // those just scheduled for the run left.
    if (Service::Notifications::NotificationController::Instance != nullptr) {
        Service::Notifications::NotificationController::Instance->RemoveAllNotificationsForGameState(
            GameState::Instance.get());
    }

    // Worked out here because EndStep returns early for such an event, before its game-start
    // check. The device clock is used to match LastActiveTimestamp.
    if (pendingFinish && OfflineController::Instance != nullptr) {
        // The run earns nothing past its event's end; the calculation cuts there.
        const std::shared_ptr<OfflineGains> gains =
            OfflineController::Instance->Calculate(*run, Service::TimeController::Instance().GetTimestamp());
        if (gains != nullptr) {
            OfflineController::Instance->Apply(run, gains, false);
        }
    }
    if (transitionType == EventTransitionType::Start && event != nullptr) {
        // Applied after the swap, while the event's run is the running one. A configuration
        // without start rewards simply gives none.
        if (const auto* config = event->Config(); config != nullptr && config->StartRewards.has_value()) {
            for (const std::shared_ptr<Reward>& reward : *config->StartRewards) {
                if (reward != nullptr) {
                    // A copy: the configuration's reward is shared by every play-through.
                    Reward copy = *reward;
                    copy.Apply();
                }
            }
        }
        // The event's time runs from the middle of the transition.
        event->StartTimestamp = Service::TimeController::Instance().GetServerTimestamp();
    }
    // Last, so the level starts on the swapped run with rewards and offline gains already applied.
    // No gift list and zero damage are passed, so this start itself deals no offline damage.
    if (FieldPort::Instance != nullptr && GameState::Instance != nullptr) {
        FieldPort::Instance->StartLevel(GameState::Instance->CurrentLevel, nullptr, 0.0, false, true);
    }
}

void EventsControllerImpl::EndStep(EventTransitionType transitionType) {
    // Cleared first, so a listener or popup called below can ask for another switch without being
    // refused.
    _isSwitching = false;
    EventState* const event = _currentEventState;
    if (event != nullptr && event->Status == EventStatus::PendingFinish) {
        // The game stays paused until the event is finished from its details.
        if (Service::Notifications::NotificationController::Instance != nullptr && event->GameState != nullptr) {
            Service::Notifications::NotificationController::Instance->RemoveAllNotificationsForGameState(
                event->GameState.get());
        }
        if (PresentationPort::Instance != nullptr) {
            PresentationPort::Instance->ShowEventDetailsPopup(event);
        }
        return;
    }
    if (GameController::Instance != nullptr) {
        GameController::Instance->CheckForGameStart(false, true);
        if (GameController::Instance->IsPaused()) {
            GameController::Instance->Unpause();
        }
    }
    if (transitionType == EventTransitionType::Start && event != nullptr) {
        EventBus::EventStarted();
    }
    EventBus::UncollectedRewardsChanged();
    // The milestone rewards a finished event sent home are handed over as the home game is back.
    if (transitionType == EventTransitionType::Finish && Service::InAppPurchases::IapController::Instance != nullptr) {
        Service::InAppPurchases::IapController::Instance->CheckForUncollectedIapRewards();
    }
}

void EventsControllerImpl::ProlongEventDuration(float pauseDuration) {
    // Looks at the running event only, so a pause in the home game does not lengthen a joined
    // event. NaN and infinity are turned away because converting them to an integer is undefined.
    if (_currentEventState == nullptr || !std::isfinite(pauseDuration) || pauseDuration <= 0.0f) {
        return;
    }
    // The fraction is dropped at each pause: 5.9 seconds add 5, taking a fresh bonus of -2 to 3,
    // and 0.9 seconds add nothing.
    _currentEventState->DurationBonusSeconds += static_cast<int64_t>(pauseDuration);
}

} // namespace Game::Events
