#pragma once

#include "Platform/Ui/Gradient.h"

namespace Game::Collectibles {
class Gradient;
}
namespace Model::EventGameStates {
class EventState;
}

namespace UI::Events {

// The authored colour gradient of an event as the start colours of a UI particle system: the same colour at
// every point, hard steps included, so a particle drawn at t has the colour the event's art gives t.
Platform::Ui::Gradient ParticleGradientOf(const Game::Collectibles::Gradient& gradient);

// The icon particle colours of the event's visual model, or of the "default" model for the home game (null).
Platform::Ui::Gradient EventIconParticleColors(const Model::EventGameStates::EventState* eventState);

} // namespace UI::Events
