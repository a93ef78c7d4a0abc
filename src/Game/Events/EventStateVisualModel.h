#pragma once

#include "Game/Collectibles/Gradient.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Events {

// The art of one live event: its icon, the colours of the particles around the icon and the UI colour theme
// used while its game state runs. One JSON file per event in assets/EventStateVisualModels; the model with id
// "default" dresses every event that has none of its own.
class EventStateVisualModel {
public:
    static constexpr std::string_view ResourceFolder = "EventStateVisualModels";
    static constexpr std::string_view DefaultId = "default";

    std::string EventConfigId;
    // Icon name in the icon atlas.
    std::string EventIcon;
    Collectibles::Gradient EventIconParticleGradient;
    // The id of the UI colour theme to switch to; none keeps the player's theme.
    std::optional<std::string> OverrideUiTheme;

    static EventStateVisualModel BuiltInDefault();
    // One model; nullopt, with the reason in error, for a text that is no valid model (resource names must be of
    // the form [A-Za-z0-9_-]+).
    static std::optional<EventStateVisualModel> FromJson(std::string_view text, std::string* error = nullptr);
    // Every *.json model of the folder in file-name order; unusable files and repeated ids are left out with a
    // logged error, and the built-in default is added in front when no "default" model was read.
    static std::vector<EventStateVisualModel> LoadAll();
    // The model of the configuration id, else the "default" one, else null.
    static const EventStateVisualModel* Find(const std::vector<EventStateVisualModel>& models,
                                             std::string_view eventConfigId);
};

} // namespace Game::Events
