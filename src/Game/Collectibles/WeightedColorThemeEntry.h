#pragma once

#include "Game/Collectibles/Gradient.h"

namespace Game::Collectibles {

// One obstacle colour gradient of a level theme with its weight in the weighted pick.
class WeightedColorThemeEntry {
public:
    WeightedColorThemeEntry() = default;
    WeightedColorThemeEntry(int weight, Collectibles::Gradient gradient)
        : _weight(weight), _gradient(std::move(gradient)) {}

    int Weight() const { return _weight; }
    const Collectibles::Gradient& Gradient() const { return _gradient; }

private:
    int _weight = 1;
    Collectibles::Gradient _gradient;
};

} // namespace Game::Collectibles
