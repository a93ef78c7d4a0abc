/*
 * Keeps the status of each live event in step with the clock and the player's progress. A pass is
 * set off by a level start, a game-state switch, a reached milestone, or by Update once a
 * remembered second has come. It first adds a state for each configuration that has none and then
 * moves each state at most one status on. While a pass runs, Next collects the earliest second at
 * which time alone could change something. The step from Available to Active belongs to the events
 * controller; a pass leaves Available and PendingFinish untouched.
 */
#include "Game/Events/EventStatusControllerImpl.h"

#include "EventBus.h"
#include "Game/Events/EventConfigController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Game/Tutorial/FTUEController.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <algorithm>

namespace Game::Events {

using Model::EventGameStates::EventConfiguration;
using Model::EventGameStates::EventMilestoneType;
using Model::EventGameStates::EventState;

namespace {

bool IsAwarded(const EventState& state, int index) {
    return std::find(state.RewardedMilestones.begin(), state.RewardedMilestones.end(), index) !=
           state.RewardedMilestones.end();
}

void SetStatus(EventState& state, EventStatus status) {
    state.Status = status;
    EventBus::EventStatusChanged(state.Id(), status);
}

// Clears what belongs to one play-through. RewardedMilestones, MaxLevelReached and NumRepeats are
// kept, so a milestone collected once stays collected in later play-throughs. Nothing is announced
// here; the callers do that once the state is complete.
void ResetForNextPlayThrough(EventState& state) {
    state.GameState = nullptr;
    state.Status = EventStatus::Available;
    state.GameStatistics = std::make_shared<Persistence::Statistics::EventStatistics>();
    state.StartTimestamp = 0;
}

} // namespace

EventStatusControllerImpl::EventStatusControllerImpl() {
    EventBus::OnLevelStartedDelayed.Add(this, &EventStatusControllerImpl::UpdateEventStates);
    EventBus::OnGameStateSwitched.Add(this, &EventStatusControllerImpl::UpdateEventStates);
    // A pass needs none of the event's arguments, so a lambda drops them; the destructor then
    // removes it by its owner alone.
    EventBus::OnEventMilestoneReached.Add(this, [this](std::string_view, int, bool) { UpdateEventStates(); });
}

EventStatusControllerImpl::~EventStatusControllerImpl() {
    EventBus::OnLevelStartedDelayed.Remove(this, &EventStatusControllerImpl::UpdateEventStates);
    EventBus::OnGameStateSwitched.Remove(this, &EventStatusControllerImpl::UpdateEventStates);
    EventBus::OnEventMilestoneReached.Remove(this);
}

void EventStatusControllerImpl::UpdateEventStates() {
    const std::shared_ptr<Persistence::Progress>& root = Run::Root();
    if (root == nullptr) {
        return;
    }
    const int64_t now = Service::TimeController::Instance().GetServerTimestamp();
    // A server time of 0 counts as unknown. Comparing end times with it would be meaningless, so
    // no status moves until a later pass.
    if (now == 0) {
        Platform::Log::Warning("No server time: the live events keep their status for now");
        return;
    }
    UpdateAvailableEvents(root->EventStates, root->DefaultGameState.get(), now);
}

void EventStatusControllerImpl::Update(int64_t serverNow) {
    if (_nextEventStatusUpdateTimestamp != -1 && serverNow >= _nextEventStatusUpdateTimestamp) {
        // Cleared before the pass because Next keeps the earlier of two seconds: a past one left
        // here would win over each new one and set off a pass on every call.
        _nextEventStatusUpdateTimestamp = -1;
        UpdateEventStates();
    }
}

// With 500 held, a call with 300 makes it 300 and a call with 700 changes nothing; -1 gives way to
// the value passed.
void EventStatusControllerImpl::Next(int64_t at) {
    if (_nextEventStatusUpdateTimestamp == -1 || _nextEventStatusUpdateTimestamp > at) {
        _nextEventStatusUpdateTimestamp = at;
    }
}

void EventStatusControllerImpl::UpdateAvailableEvents(Persistence::Progress::EventStateList& availableEvents,
                                                      GameState* defaultGameState, int64_t now) {
    const EventConfigController* configs = EventConfigController::Instance;
    if (configs == nullptr) {
        return;
    }
    for (const EventConfiguration& config : configs->GetAll()) {
        const bool present = std::any_of(availableEvents.begin(), availableEvents.end(),
                                         [&](const auto& s) { return s != nullptr && s->ConfigId == config.Id; });
        if (!present) {
            auto state = std::make_shared<EventState>();
            state->ConfigId = config.Id;
            state->GameStatistics = std::make_shared<Persistence::Statistics::EventStatistics>();
            availableEvents.push_back(std::move(state));
        }
    }

    // Indexes, not iterators: a handler of a status change may read the list (never add or remove).
    for (size_t i = 0; i < availableEvents.size(); ++i) {
        // The copied pointer keeps the state alive while handlers of its status change run.
        const std::shared_ptr<EventState> held = availableEvents[i];
        if (held == nullptr) {
            continue;
        }
        EventState& state = *held;
        const EventConfiguration* config = configs->Get(state.ConfigId);
        // A state whose event has no configuration stays in the list with its status as it is.
        if (config == nullptr) {
            continue;
        }
        const int numMilestones = static_cast<int>(config->Milestones.size());
        const int64_t repeatAt = state.EndTimestamp() + config->RepeatCooldownSeconds;
        switch (state.Status) {
        case EventStatus::NotUnlocked: {
            const Model::EventGameStates::EventMilestone* failed = nullptr;
            for (const auto& condition : config->StartConditions) {
                // The search ends at the first unmet condition, and only that one can give a
                // second to wait for below.
                if (!condition.IsReached(nullptr, defaultGameState, now)) {
                    failed = &condition;
                    break;
                }
            }
            if (failed == nullptr) {
                SetStatus(state, EventStatus::Available);
            } else if (failed->Type == EventMilestoneType::DaysPlayed && defaultGameState != nullptr) {
                // A day is 86400 seconds: a home game started at 1000000 with a NumValue of 2
                // makes the next pass due at 1172800. Other condition types give no second here.
                Next(static_cast<int64_t>(static_cast<double>(defaultGameState->StartTimestamp) +
                                          failed->NumValue * 86400.0));
            }
            break;
        }
        case EventStatus::Available:
        case EventStatus::PendingFinish:
            break;
        case EventStatus::Active: {
            // Open means that some milestone is neither collected nor reached, so the play-through
            // still has something to aim for.
            bool milestoneOpen = false;
            for (int m = 0; m < numMilestones; ++m) {
                if (IsAwarded(state, m) || config->Milestones[m].IsReached(&state, state.GameState.get(), now)) {
                    continue;
                }
                milestoneOpen = true;
                break;
            }
            const int64_t end = state.EndTimestamp();
            // Past the end the event finishes in both cases; at now == end it still runs. With no
            // milestone open it also finishes early while MaxLevelReached is 0. This pass raises
            // that value only in the Finished case, so a repeat after a run that reached a level
            // keeps its full time.
            const bool finish = milestoneOpen ? end < now : (end < now || state.MaxLevelReached == 0);
            if (!finish) {
                Next(end);
                break;
            }
            // The status first, so that the rewards moved home belong to an event that has ended.
            state.Status = EventStatus::PendingFinish;
            if (state.GameState != nullptr && defaultGameState != nullptr) {
                auto& home = defaultGameState->UncollectedRewards;
                // Only the in-app purchase rewards go home, as the same objects and not as copies;
                // null entries are skipped.
                for (const std::shared_ptr<Reward>& reward : state.GameState->UncollectedRewards) {
                    if (reward != nullptr && reward->IsIapReward) {
                        home.push_back(reward);
                    }
                }
            }
            // Announced only now, so that handlers find the moved rewards in the home game
            // already.
            EventBus::EventStatusChanged(state.Id(), EventStatus::PendingFinish);
            break;
        }
        case EventStatus::Finished: {
            const std::shared_ptr<GameState> run = state.GameState;
            if (run != nullptr) {
                const std::shared_ptr<Persistence::MetaState>& meta = Persistence::MetaState::Instance;
                if (meta != nullptr && meta->MetaStatistics != nullptr && run->GameStatistics != nullptr) {
                    meta->MetaStatistics->ProcessGameStatistics(*run, *run->GameStatistics);
                }
                // Finishing from the details collects these first; any left are kept for the home game.
                for (int m = 0; m < numMilestones; ++m) {
                    if (!IsAwarded(state, m) && config->Milestones[m].IsReached(&state, run.get(), now)) {
                        // Marked even when the milestone has no reward, because the cleared check
                        // below counts the marked ones.
                        state.RewardedMilestones.push_back(m);
                        if (config->Milestones[m].Reward != nullptr && defaultGameState != nullptr) {
                            defaultGameState->UncollectedRewards.push_back(
                                std::make_shared<Reward>(*config->Milestones[m].Reward));
                        }
                    }
                }
                state.MaxLevelReached = std::max(state.MaxLevelReached, run->MaxLevelReached);
            }
            // Counted once per play-through: the run is dropped with it.
            state.NumRepeats += 1;
            state.GameState = nullptr;
            // Cleared means that no repeat is configured or no milestone is left. With 5
            // milestones, 3 collected and a cooldown of 3600 the event waits for its repetition;
            // with all 5 collected it is cleared.
            const bool cleared = config->RepeatCooldownSeconds == -1 ||
                                 static_cast<int>(state.RewardedMilestones.size()) >= numMilestones;
            SetStatus(state, cleared ? EventStatus::Cleared : EventStatus::WaitingForRepetition);
            // A cleared event with a cooldown can come back as well, so the wait is noted for both
            // outcomes.
            if (config->RepeatCooldownSeconds != -1) {
                Next(state.EndTimestamp() + config->RepeatCooldownSeconds);
            }
            break;
        }
        case EventStatus::WaitingForRepetition:
            if (config->RepeatCooldownSeconds == -1 || state.IsClearedAndRepeatableOnly()) {
                state.GameState = nullptr;
                SetStatus(state, EventStatus::Cleared);
            } else if (now >= repeatAt) {
                ResetForNextPlayThrough(state);
                EventBus::EventStatusChanged(state.Id(), EventStatus::Available);
            } else {
                Next(repeatAt);
            }
            break;
        case EventStatus::Cleared:
            // Cleared is final only without a cooldown; otherwise the event becomes Available
            // again once the cooldown after its end is over.
            if (config->RepeatCooldownSeconds == -1) {
                break;
            }
            if (now >= repeatAt) {
                // The first event that can be played again gets the tutorial's word on repeating.
                if (FTUEController* ftue = FTUEController::Instance) {
                    ftue->CheckForFirstRepeatableEventExplanation();
                }
                ResetForNextPlayThrough(state);
                EventBus::EventStatusChanged(state.Id(), EventStatus::Available);
            } else {
                Next(repeatAt);
            }
            break;
        }
    }
}

int EventStatusControllerImpl::GetNumberOfFinishedEvents() const {
    const std::shared_ptr<Persistence::Progress>& root = Run::Root();
    if (root == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(root->EventStates.begin(), root->EventStates.end(), [](const auto& s) {
        return s != nullptr && s->Config() != nullptr && s->IsClearedAndRepeatableOnly();
    }));
}

} // namespace Game::Events
