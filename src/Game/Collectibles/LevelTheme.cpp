/*
 * Picks an obstacle's gradient from the theme's entries, either by site index or by a weighted
 * draw. The weighted draw needs the sum of the weights, which CalculateWeight stores on first use
 * and later draws reuse.
 */
#include "Game/Collectibles/LevelTheme.h"

namespace Game::Collectibles {

const Gradient* LevelTheme::GetGradient(float randomValue, int siteIndex) const {
    const auto& entries = _definition.Entries;
    if (entries.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(entries.size());
    if (_definition.ObstacleGradientPickType == Collectibles::ObstacleGradientPickType::Alternating) {
        // The second modulo keeps negative indices in range: with 3 entries, site -1 gives -1,
        // then 2, so the last entry is used.
        const int index = ((siteIndex % count) + count) % count;
        return &entries[static_cast<std::size_t>(index)].Gradient();
    }
    if (_totalWeight == -1) {
        CalculateWeight();
    }
    if (_totalWeight == 0) {
        return &entries.front().Gradient();
    }
    // With weights 1, 0 and 3 the total is 4. A randomValue of 0.25 gives target 1 and picks the
    // first entry; 0.5 gives target 2 and picks the third.
    const float target = static_cast<float>(_totalWeight) * randomValue;
    float running = 0.0f;
    for (const WeightedColorThemeEntry& entry : entries) {
        running += static_cast<float>(entry.Weight());
        // A zero-weight entry is never drawn, not even by a draw of exactly 0.
        if (entry.Weight() > 0 && target <= running) {
            return &entry.Gradient();
        }
    }
    return &entries.front().Gradient();
}

std::vector<Gradient> LevelTheme::Gradients() const {
    std::vector<Gradient> gradients;
    gradients.reserve(_definition.Entries.size());
    for (const WeightedColorThemeEntry& entry : _definition.Entries) {
        gradients.push_back(entry.Gradient());
    }
    return gradients;
}

void LevelTheme::CalculateWeight() const {
    int total = 0;
    for (const WeightedColorThemeEntry& entry : _definition.Entries) {
        total += entry.Weight();
    }
    _totalWeight = total;
}

} // namespace Game::Collectibles
