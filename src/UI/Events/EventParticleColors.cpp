#include "UI/Events/EventParticleColors.h"

#include "Game/Collectibles/Gradient.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Model/EventGameStates/EventState.h"

#include <algorithm>
#include <vector>

namespace UI::Events {

Platform::Ui::Gradient ParticleGradientOf(const Game::Collectibles::Gradient& gradient) {
    // Between two neighbouring key times every channel is linear (blend) or constant (fixed), so the colours at
    // the key times describe the whole gradient.
    std::vector<float> times{0.0f, 1.0f};
    for (const auto& key : gradient.ColorKeys()) {
        times.push_back(std::clamp(key.Time, 0.0f, 1.0f));
    }
    for (const auto& key : gradient.AlphaKeys()) {
        times.push_back(std::clamp(key.Time, 0.0f, 1.0f));
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::vector<Platform::Ui::Gradient::Key> keys;
    keys.push_back({times.front(), gradient.Evaluate(times.front())});
    for (std::size_t i = 1; i < times.size(); ++i) {
        const Platform::ColorF at = gradient.Evaluate(times[i]);
        if (gradient.GetMode() == Game::Collectibles::Gradient::Mode::Fixed) {
            // A fixed gradient holds the next key's colour right after a key: a step, made by two keys at one time.
            keys.push_back({times[i - 1], at});
        }
        keys.push_back({times[i], at});
    }
    return Platform::Ui::Gradient(std::move(keys));
}

Platform::Ui::Gradient EventIconParticleColors(const Model::EventGameStates::EventState* eventState) {
    using Game::Events::EventStateVisualModel;
    const EventStateVisualModel* model = eventState != nullptr ? eventState->VisualModel() : nullptr;
    if (model == nullptr && Game::Events::EventConfigController::Instance != nullptr) {
        model = Game::Events::EventConfigController::Instance->GetVisualModel(EventStateVisualModel::DefaultId);
    }
    if (model == nullptr) {
        return ParticleGradientOf(EventStateVisualModel::BuiltInDefault().EventIconParticleGradient);
    }
    return ParticleGradientOf(model->EventIconParticleGradient);
}

} // namespace UI::Events
