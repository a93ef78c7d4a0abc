/*
 * Measures one event goal, compares it with its target and words it for display. IsReached rests
 * on GetCurrentValue, which switches on Type and reads either the game state, the event's own
 * statistics or, for the intro condition, the root run. Description switches on the same Type, so
 * a new type needs a case in both switches and a place inside the range IsKnownType accepts.
 */
#include "Model/EventGameStates/EventMilestone.h"

#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace Model::EventGameStates {

namespace {

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

std::string Translated(std::string_view term, std::string_view placeholder, const std::string& value) {
    return ReplaceAll(Library::Loca::Get(term).value_or(std::string{}), placeholder, value);
}

// Cuts the fraction off before printing, because "%.0f" alone would round: 2.7 becomes "2", not
// "3". The largest double has 309 digits, so a finite value fits the buffer with its sign and
// terminator.
std::string WholeNumber(double value) {
    if (!std::isfinite(value)) {
        return Game::Format::Damage(value, true);
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value));
    return buffer;
}

// Looks at the root run's event list and not at the state handed to the milestone. NumRepeats
// counts finished runs, so an intro event still in its first run does not count.
bool HasFinishedIntroEvent() {
    const auto& root = Game::Run::Root();
    if (root == nullptr) {
        return false;
    }
    for (const auto& state : root->EventStates) {
        if (state != nullptr && state->ConfigId == EventMilestone::IntroEventConfigId && state->NumRepeats > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

EventMilestone::EventMilestone(EventMilestoneType type, double numValue, std::shared_ptr<Game::Reward> reward)
    : Type(type), NumValue(numValue), Reward(std::move(reward)) {}

double EventMilestone::GetCurrentValue(const EventState* eventState, const Game::GameState* gameState,
                                       int64_t nowTimestamp) const {
    if (gameState == nullptr) {
        return 0.0;
    }
    switch (Type) {
    case EventMilestoneType::DaysPlayed:
        // Integer division leaves whole elapsed periods of 86400 seconds, not calendar days:
        // 172799 seconds after the start still give 1.
        return static_cast<double>((nowTimestamp - gameState->StartTimestamp) / 86400);
    case EventMilestoneType::MaxLevelReached:
        return gameState->MaxLevelReached;
    case EventMilestoneType::CollectedSoulsparks:
        return gameState->CollectedSoulballs + gameState->SoulballsBonus;
    case EventMilestoneType::TotalDamageDealt:
        // The event counters come from the event's statistics; the game state passed in has no
        // influence on them beyond having to exist.
        return eventState != nullptr && eventState->GameStatistics != nullptr
                   ? eventState->GameStatistics->TotalDamageDealt
                   : 0.0;
    case EventMilestoneType::NumHits:
        return eventState != nullptr && eventState->GameStatistics != nullptr
                   ? static_cast<double>(eventState->GameStatistics->NumHits)
                   : 0.0;
    case EventMilestoneType::HasFinishedIntroEvent:
        // The yes-or-no condition becomes 1 or 0 so that the common comparison with NumValue
        // works; a target of 1 demands the finished intro.
        return HasFinishedIntroEvent() ? 1.0 : 0.0;
    }
    Platform::Log::Warning("Unimplemented EventMilestoneType \"" + std::to_string(static_cast<int>(Type)) +
                           "\", can't check!");
    return 0.0;
}

bool EventMilestone::IsReached(const EventState* eventState, const Game::GameState* gameState,
                               int64_t nowTimestamp) const {
    if (gameState == nullptr) {
        return false;
    }
    // This test has to come before the comparison: GetCurrentValue gives 0 for an unknown type,
    // which would satisfy a target of 0 or less.
    if (!IsKnownType()) {
        // A goal this build cannot measure is never reached, whatever its target.
        Platform::Log::Warning("Unimplemented EventMilestoneType \"" + std::to_string(static_cast<int>(Type)) +
                               "\", can't check!");
        return false;
    }
    return GetCurrentValue(eventState, gameState, nowTimestamp) >= NumValue;
}

std::string EventMilestone::Description() const {
    switch (Type) {
    case EventMilestoneType::DaysPlayed:
        // A days-played condition has no text of its own, so callers get an empty string.
        return {};
    case EventMilestoneType::MaxLevelReached:
        return Translated("Events/MilestoneLevelReached", "{NUM}", WholeNumber(NumValue));
    case EventMilestoneType::CollectedSoulsparks:
        return Translated("Events/MilestoneSoulsparks", "{AMOUNT}", Game::Format::Soulballs(std::trunc(NumValue)));
    case EventMilestoneType::TotalDamageDealt:
        return Translated("Events/MilestoneDamageDealt", "{AMOUNT}", Game::Format::Damage(NumValue));
    case EventMilestoneType::NumHits:
        return Translated("Events/MilestoneNumHits", "{AMOUNT}", Game::Format::Damage(NumValue));
    case EventMilestoneType::HasFinishedIntroEvent:
        return Library::Loca::Get("Events/MilestoneFinishedIntro").value_or(std::string{});
    }
    Platform::Log::Warning("Unimplemented EventMilestoneType \"" + std::to_string(static_cast<int>(Type)) +
                           "\", can't display Description!");
    throw std::out_of_range("EventMilestone.Type");
}

} // namespace Model::EventGameStates
