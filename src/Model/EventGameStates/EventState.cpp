/*
 * Answers questions about an event by combining its saved fields with the configuration found
 * under ConfigId. The configuration is looked up again on each call and never stored here, so the
 * answers follow the controller installed at that moment. Without a controller the lookups give
 * null, and the methods built on them fall back to the saved fields or to false.
 */
#include "Model/EventGameStates/EventState.h"

#include "Game/BoostEffectType.h"
#include "Game/BoostModel.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Events/EventConfigController.h"
#include "Model/EventGameStates/EventConfiguration.h"

namespace Model::EventGameStates {

const EventConfiguration* EventState::Config() const {
    const Game::Events::EventConfigController* configs = Game::Events::EventConfigController::Instance;
    return configs != nullptr ? configs->Get(ConfigId) : nullptr;
}

const Game::Events::EventStateVisualModel* EventState::VisualModel() const {
    const Game::Events::EventConfigController* configs = Game::Events::EventConfigController::Instance;
    return configs != nullptr ? configs->GetVisualModel(ConfigId) : nullptr;
}

int64_t EventState::EndTimestamp() const {
    const EventConfiguration* config = Config();
    // With start 1000, a bonus of 60 and a duration of 3600 the end is 4660; without a
    // configuration it is 1060.
    return StartTimestamp + DurationBonusSeconds + (config != nullptr ? config->DurationSeconds : 0);
}

bool EventState::IsUnlocked() const {
    // A finished run keeps the event unlocked even if Status has gone back to NotUnlocked.
    return NumRepeats > 0 || Status != Game::Events::EventStatus::NotUnlocked;
}

bool EventState::IsRevealed() const {
    // Relies on the numeric order of EventStatus: each value from Active upwards counts as
    // revealed.
    return NumRepeats > 0 || static_cast<int>(Status) >= static_cast<int>(Game::Events::EventStatus::Active);
}

bool EventState::IsClearedAndRepeatableOnly() const {
    const EventConfiguration* config = Config();
    // Compares counts, not milestone numbers, so RewardedMilestones must hold each number once. A
    // configuration without milestones counts as cleared from the start.
    return config != nullptr && RewardedMilestones.size() >= config->Milestones.size();
}

bool EventState::HasBoostEffectTypeActive(Game::BoostEffectType effect) const {
    const EventConfiguration* config = Config();
    // The randomized effect is checked even when no configuration is found.
    return (config != nullptr && config->HasActiveBoostEffect(effect)) ||
           static_cast<int>(effect) == ActiveRandomizedBoostEffectType;
}

std::string EventState::GetActiveRandomizedBoostEffectTypeTitle() const {
    if (ActiveRandomizedBoostEffectType == NoRandomizedBoostEffect) {
        return std::string();
    }
    const Game::BoostModel* model =
        Game::BoostTypeExtensions::GetBoostModel(static_cast<Game::BoostEffectType>(ActiveRandomizedBoostEffectType));
    return model != nullptr ? model->Title() : std::string();
}

} // namespace Model::EventGameStates
