#pragma once

#include "Model/EventGameStates/EventConfiguration.h"

#include <string_view>
#include <vector>

namespace Game::Events {

class EventStateVisualModel;

// The holder of the built-in live-event configurations and their art. Instance is null in tests of rules that
// need no events; an event run then has no configured effects.
class EventConfigController {
public:
    virtual ~EventConfigController() = default;

    static inline EventConfigController* Instance = nullptr;

    // The configuration with this id; null when there is none.
    virtual const Model::EventGameStates::EventConfiguration* Get(std::string_view configId) const = 0;
    // Every configuration, in the order the screens list them.
    virtual const std::vector<Model::EventGameStates::EventConfiguration>& GetAll() const {
        static const std::vector<Model::EventGameStates::EventConfiguration> none;
        return none;
    }
    // The art of the configuration id, else the "default" art; null when there is none at all.
    virtual const EventStateVisualModel* GetVisualModel(std::string_view /*configId*/) const { return nullptr; }
};

} // namespace Game::Events
