#include "Game/Events/EventsController.h"

namespace Game::Events {

EventsController* EventsController::Instance = nullptr;

} // namespace Game::Events
