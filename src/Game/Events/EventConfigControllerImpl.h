#pragma once

#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Model/EventGameStates/EventConfiguration.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game::Events {

// The four live events built into the game, their descriptions in the current language and their art.
class EventConfigControllerImpl final : public EventConfigController {
public:
    static constexpr std::string_view DefaultGameStateId = "default";
    static constexpr std::string_view IntroEventConfigId = "intro_01";

    // The built-in configurations with the given art (LoadAll of the visual models, which holds a "default" one).
    explicit EventConfigControllerImpl(std::vector<EventStateVisualModel> visualModels);
    ~EventConfigControllerImpl() override;
    EventConfigControllerImpl(const EventConfigControllerImpl&) = delete;
    EventConfigControllerImpl& operator=(const EventConfigControllerImpl&) = delete;

    const Model::EventGameStates::EventConfiguration* Get(std::string_view configId) const override;
    const std::vector<Model::EventGameStates::EventConfiguration>& GetAll() const override;
    const EventStateVisualModel* GetVisualModel(std::string_view configId) const override;

    // The configurations as built, before any description (the tables the game plays).
    static std::vector<Model::EventGameStates::EventConfiguration> BuiltInConfigurations();
    // A rich-text tab stop at 40 % of the line.
    static std::string AlignRight(const std::string& text);
    static void AddDefaultDescriptionBlock(Model::EventGameStates::EventConfiguration& config);
    void OnLanguageChanged();

private:
    // The descriptions follow the language loaded, also one loaded before any change was announced.
    void FollowLanguage() const;

    mutable std::vector<Model::EventGameStates::EventConfiguration> _configs;
    mutable std::string _descriptionLanguage;
    std::vector<EventStateVisualModel> _visualModels;
};

} // namespace Game::Events
