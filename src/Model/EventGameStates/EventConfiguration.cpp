/*
 * Looks up an event's title by its Id, giving an empty string when no translation is found, and
 * searches the optional list of run-long boosts, where an absent list counts as empty.
 */
#include "Model/EventGameStates/EventConfiguration.h"

#include "Library/Loca.h"

#include <algorithm>

namespace Model::EventGameStates {

std::string EventConfiguration::DisplayName() const {
    return Library::Loca::Get("EventConfig/Event" + Id + "Title").value_or(std::string{});
}

bool EventConfiguration::HasActiveBoostEffect(Game::BoostEffectType effect) const {
    return ActiveBoostEffectTypes.has_value() &&
           std::find(ActiveBoostEffectTypes->begin(), ActiveBoostEffectTypes->end(), effect) !=
               ActiveBoostEffectTypes->end();
}

} // namespace Model::EventGameStates
