#pragma once

#include <string_view>

namespace Model::EventGameStates {
class EventConfiguration;
}

namespace Game::Events {

// The holder of the built-in live-event configurations, as the boost rules look one up. The live-event issue
// provides the real controller; Instance is null until then, and an event run then has no configured effects.
class EventConfigController {
public:
    virtual ~EventConfigController() = default;

    static inline EventConfigController* Instance = nullptr;

    // The configuration with this id; null when there is none.
    virtual const Model::EventGameStates::EventConfiguration* Get(std::string_view configId) const = 0;
};

} // namespace Game::Events
