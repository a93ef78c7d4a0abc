#pragma once

#include "Game/Collectibles/Gradient.h"
#include "Game/Collectibles/ObstacleGradientPickType.h"
#include "Game/Collectibles/WeightedColorThemeEntry.h"
#include "Game/Voronoi/LevelTriangulationType.h"
#include "Model/LevelGeneration/LevelHitpointsDistributionType.h"
#include "Model/LevelGeneration/LevelPointDistributionType.h"

#include <string>
#include <vector>

namespace Game::Collectibles {

// One variant of a level-theme model: the obstacles' colour gradients and the rules that lay out a level
// (obstacle count factor, point layout, polygon builder, hit-point spread). Authored data, read-only at run time.
class LevelTheme {
public:
    // The authored fields, as the database file gives them.
    struct Definition {
        std::vector<WeightedColorThemeEntry> Entries;
        std::string Title;
        float RandomHitpointSpreadMin = 0.0f;
        float RandomHitpointSpreadMax = 0.0f;
        // Authored but read by no rule.
        float ChanceToBeHole = 0.0f;
        float NumObstaclesFactor = 1.0f;
        Voronoi::LevelTriangulationType TriangulationType = Voronoi::LevelTriangulationType::Voronoi;
        Model::LevelGeneration::LevelPointDistributionType PointDistributionType =
            Model::LevelGeneration::LevelPointDistributionType::Random;
        Model::LevelGeneration::LevelHitpointsDistributionType HitpointsDistributionType =
            Model::LevelGeneration::LevelHitpointsDistributionType::Default;
        Collectibles::ObstacleGradientPickType ObstacleGradientPickType =
            Collectibles::ObstacleGradientPickType::DefaultRandom;
    };

    LevelTheme() = default;
    explicit LevelTheme(Definition definition) : _definition(std::move(definition)) {}

    // The gradient for an obstacle: Alternating cycles through the entries by site index; DefaultRandom walks the
    // weights with total x randomValue (single precision), skipping zero weights, and falls back to the first
    // entry when the weights sum to 0 or randomValue passes 1. Null for a theme without entries.
    const Collectibles::Gradient* GetGradient(float randomValue, int siteIndex) const;
    // The entries' gradients in entry order.
    std::vector<Collectibles::Gradient> Gradients() const;
    // Sums the entries' weights into the cached total.
    void CalculateWeight() const;

    const std::vector<WeightedColorThemeEntry>& Entries() const { return _definition.Entries; }
    const std::string& Title() const { return _definition.Title; }
    float RandomHitpointSpreadMin() const { return _definition.RandomHitpointSpreadMin; }
    float RandomHitpointSpreadMax() const { return _definition.RandomHitpointSpreadMax; }
    float ChanceToBeHole() const { return _definition.ChanceToBeHole; }
    float NumObstaclesFactor() const { return _definition.NumObstaclesFactor; }
    Voronoi::LevelTriangulationType TriangulationType() const { return _definition.TriangulationType; }
    Model::LevelGeneration::LevelPointDistributionType PointDistributionType() const {
        return _definition.PointDistributionType;
    }
    Model::LevelGeneration::LevelHitpointsDistributionType HitpointsDistributionType() const {
        return _definition.HitpointsDistributionType;
    }
    Collectibles::ObstacleGradientPickType ObstacleGradientPickType() const {
        return _definition.ObstacleGradientPickType;
    }

private:
    Definition _definition;
    // Sum of the entries' weights, computed on the first weighted pick; -1 until then.
    mutable int _totalWeight = -1;
};

} // namespace Game::Collectibles
