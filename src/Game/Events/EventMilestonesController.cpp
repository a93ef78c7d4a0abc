/*
 * Decides which milestones of a live event are reached, hands out their rewards and draws the
 * event's random boost. The queries read an event state together with its configuration;
 * CollectMilestone builds on them to mark a milestone as taken and pay it, while
 * OnGameStateChanged only announces newly reached ones. The second controller works at level
 * starts and keeps its draw in the event state. Both listen to the bus from construction to
 * destruction.
 */
#include "Game/Events/EventMilestonesController.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Events/EventsController.h"
#include "Game/GameState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/TimeController.h"

#include <algorithm>

namespace Game::Events {

using Model::EventGameStates::EventMilestone;
using Model::EventGameStates::EventState;

EventMilestonesController* EventMilestonesController::Instance = nullptr;
EventRandomBoostController* EventRandomBoostController::Instance = nullptr;

namespace {

// The one bounds check for milestone indexes: a missing configuration or an index outside the list
// gives null, which the queries turn into false, 0 or no reward. The pointer belongs to the
// configuration.
const EventMilestone* MilestoneAt(const EventState& state, int index) {
    const auto* config = state.Config();
    if (config == nullptr || index < 0 || index >= static_cast<int>(config->Milestones.size())) {
        return nullptr;
    }
    return &config->Milestones[static_cast<size_t>(index)];
}

int NumMilestones(const EventState& state) {
    const auto* config = state.Config();
    return config != nullptr ? static_cast<int>(config->Milestones.size()) : 0;
}

} // namespace

EventMilestonesController::EventMilestonesController() {
    EventBus::OnGameStateChanged.Add(this, &EventMilestonesController::OnGameStateChanged);
}

EventMilestonesController::~EventMilestonesController() {
    EventBus::OnGameStateChanged.Remove(this, &EventMilestonesController::OnGameStateChanged);
}

bool EventMilestonesController::IsMilestoneReached(const EventState& eventState, int milestoneIndex,
                                                   int64_t timestamp) {
    const EventMilestone* milestone = MilestoneAt(eventState, milestoneIndex);
    return milestone != nullptr && milestone->IsReached(&eventState, eventState.GameState.get(), timestamp);
}

// Looks only at the recorded indexes, so an index outside the configuration simply counts as not
// awarded.
bool EventMilestonesController::IsMilestoneAwarded(const EventState& eventState, int milestoneIndex) {
    return std::find(eventState.RewardedMilestones.begin(), eventState.RewardedMilestones.end(), milestoneIndex) !=
           eventState.RewardedMilestones.end();
}

double EventMilestonesController::GetCurrentValue(const EventState& eventState, int milestoneIndex, int64_t timestamp) {
    const EventMilestone* milestone = MilestoneAt(eventState, milestoneIndex);
    return milestone != nullptr ? milestone->GetCurrentValue(&eventState, eventState.GameState.get(), timestamp) : 0.0;
}

double EventMilestonesController::GetTargetValue(const EventState& eventState, int milestoneIndex) {
    const EventMilestone* milestone = MilestoneAt(eventState, milestoneIndex);
    return milestone != nullptr ? milestone->NumValue : 0.0;
}

bool EventMilestonesController::HasReachedButUnawardedMilestones(const EventState& eventState, int64_t timestamp) {
    for (int i = 0; i < NumMilestones(eventState); ++i) {
        if (IsMilestoneReached(eventState, i, timestamp) && !IsMilestoneAwarded(eventState, i)) {
            return true;
        }
    }
    return false;
}

// Must run before ConsumeReward, because an awarded milestone gives null here. A null state, an
// index out of range or a milestone without a reward gives null too.
std::shared_ptr<Reward> EventMilestonesController::GetReward(const EventState* eventState, int milestoneIndex) {
    if (eventState == nullptr || IsMilestoneAwarded(*eventState, milestoneIndex)) {
        return nullptr;
    }
    const EventMilestone* milestone = MilestoneAt(*eventState, milestoneIndex);
    // A copy: the configuration's reward is shared by every play-through.
    return milestone != nullptr && milestone->Reward != nullptr ? std::make_shared<Reward>(*milestone->Reward)
                                                                : nullptr;
}

// Calling it again for the same milestone adds nothing, so an index is recorded here at most once.
void EventMilestonesController::ConsumeReward(EventState* eventState, int milestoneIndex) {
    if (eventState == nullptr || IsMilestoneAwarded(*eventState, milestoneIndex) ||
        MilestoneAt(*eventState, milestoneIndex) == nullptr) {
        return;
    }
    eventState->RewardedMilestones.push_back(milestoneIndex);
}

bool EventMilestonesController::CollectMilestone(EventState& eventState, int milestoneIndex) {
    // Collecting goes by GetServerTimestamp while the announcement in OnGameStateChanged goes by
    // GetTimestamp, so for a milestone that depends on time the two can differ.
    const int64_t now = Service::TimeController::Instance().GetServerTimestamp();
    if (!IsMilestoneReached(eventState, milestoneIndex, now) || IsMilestoneAwarded(eventState, milestoneIndex)) {
        return false;
    }
    std::shared_ptr<Reward> reward = GetReward(&eventState, milestoneIndex);
    // Returns before ConsumeReward, so a milestone without a reward is not marked as taken.
    if (reward == nullptr) {
        Platform::Log::Warning("Reward invalid!");
        return false;
    }
    // The milestone and its reward are saved together: the reward waits among the running run's pending ones
    // (shown, so nothing else offers it meanwhile) until the ceremony applies it, even behind another ceremony. A
    // game closed before then hands it over at its next start, as a bought reward, and the milestone stays taken.
    ConsumeReward(&eventState, milestoneIndex);
    if (const std::shared_ptr<GameState>& running = GameState::Instance; running != nullptr) {
        // The pending list and the ceremony share this one object, so the flag set here is seen
        // through both.
        reward->IsBeingDisplayed = true;
        running->UncollectedRewards.push_back(reward);
    }
    const std::string id = eventState.Id();
    // Captures a copy of the id because the ceremony may call it later, when the event state may
    // no longer exist. The last argument tells a collected milestone (true) from one merely
    // reached (false).
    const auto announce = [id, milestoneIndex] { EventBus::EventMilestoneReached(id, milestoneIndex, true); };
    if (PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->ShowRewardCeremony(reward, announce, std::string{});
    } else {
        // Without a presentation nothing would apply the reward later, so it is applied at once
        // and announced afterwards, in that order.
        reward->Apply();
        announce();
    }
    return true;
}

void EventMilestonesController::OnGameStateChanged(GameState& gameState) {
    if (!gameState.IsEvent()) {
        return;
    }
    EventsController* events = EventsController::Instance;
    EventState* current = events != nullptr ? events->CurrentEventState() : nullptr;
    // With no current event, or one other than the run's, the announced indexes are forgotten;
    // they would otherwise silence the same positions in the next event.
    if (current == nullptr || current->Id() != *gameState.EventId) {
        _previouslyReachedMilestones.clear();
        return;
    }
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    const std::string id = current->Id();
    for (int i = 0; i < NumMilestones(*current); ++i) {
        // A milestone is announced only if it is reached, not yet taken and not announced before;
        // game state changes can be frequent, and each would otherwise repeat the announcement.
        if (!IsMilestoneReached(*current, i, now) || IsMilestoneAwarded(*current, i) ||
            std::find(_previouslyReachedMilestones.begin(), _previouslyReachedMilestones.end(), i) !=
                _previouslyReachedMilestones.end()) {
            continue;
        }
        // Remembered before the announcement, so a listener that changes the game state and leads
        // back here does not trigger it twice.
        _previouslyReachedMilestones.push_back(i);
        EventBus::EventMilestoneReached(id, i, false);
    }
}

EventRandomBoostController::EventRandomBoostController() {
    EventBus::OnLevelStarted.Add(this, &EventRandomBoostController::OnLevelStarted);
}

EventRandomBoostController::~EventRandomBoostController() {
    EventBus::OnLevelStarted.Remove(this, &EventRandomBoostController::OnLevelStarted);
}

void EventRandomBoostController::OnLevelStarted() {
    // The copied pointer keeps the run alive while the boost update and the listeners below
    // execute, even if one of them replaces the running state.
    const std::shared_ptr<GameState> run = GameState::Instance;
    if (run == nullptr || !run->IsEvent()) {
        return;
    }
    const int level = run->CurrentLevel;
    // Goes on at levels 1, 10, 20, 30 and so on; 1 is named separately because 1 % 10 is not 0.
    if (level != 1 && level % 10 != 0) {
        return;
    }
    EventState* state = run->EventState();
    const auto* config = state != nullptr ? state->Config() : nullptr;
    if (config == nullptr || !config->RandomizedBoostEffectTypes.has_value() ||
        config->RandomizedBoostEffectTypes->empty()) {
        return;
    }
    constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;
    const int previous = state->ActiveRandomizedBoostEffectType;
    std::string second;
    // A boost already drawn is kept at level 1, so starting that level again does not reroll it. A
    // fresh event draws at level 1, and level 10 replaces that draw.
    if (previous == EventState::NoRandomizedBoostEffect || level != 1) {
        const auto& pool = *config->RandomizedBoostEffectTypes;
        // Relies on the upper bound being left out: six entries give 0 to 5. The previous effect
        // stays in the pool and may be drawn again.
        const int drawn = Platform::SharedRandom::Range(0, static_cast<int>(pool.size()));
        state->ActiveRandomizedBoostEffectType = static_cast<int>(pool[static_cast<size_t>(drawn)]);
        if (BoostController::Instance != nullptr) {
            // The new effect is stored first and the boosts are refreshed from it before the event
            // goes out, so listeners do not read the old boost.
            BoostController::Instance->UpdateBoostEffects();
        }
        EventBus::BoostsChanged();
        // The second line names the boost that ended, so it stays empty at the first draw, when
        // there was none.
        if (previous != EventState::NoRandomizedBoostEffect && level != 1) {
            const BoostModel* ended = BoostTypeExtensions::GetBoostModel(static_cast<BoostEffectType>(previous));
            second = ReplaceAll(Library::Loca::GetSmallCaps("EventConfig/RandomBoostDectivate"), "{BOOST}",
                                ended != nullptr ? ended->Title() : "???");
        }
    }
    // Stands outside the draw, so a boost kept at level 1 is still shown to the player.
    if (PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->ShowBanderoleExplicitly(
            ReplaceAll(Library::Loca::GetSmallCaps("EventConfig/RandomBoostActivate"), "{BOOST}",
                       state->GetActiveRandomizedBoostEffectTypeTitle()),
            second);
    }
}

} // namespace Game::Events
