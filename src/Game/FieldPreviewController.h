#pragma once

#include "Game/Collectibles/LevelTheme.h"
#include "Game/ComponentPool.h"
#include "Game/LevelState.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Physics/BodyHandle.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Render/TrailRibbon.h"
#include "Platform/Scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class PhysicsWorld;
class Scene;
} // namespace Platform

namespace Game {

namespace Collectibles {
class SparkTheme;
class TrailTheme;
} // namespace Collectibles

class FieldVisualEffectController;
class Obstacle;

// A miniature field of its own that shows a theme at work before the player picks it: a level of a level theme
// whose obstacles are worn down and break up, or one spark of every merge level flying in a spark and a trail
// theme. It owns its physics world, level state, pools, break-up effects and random sequence (the shared
// generator is swapped for its own during each of its steps), so nothing of it reaches the running game: no money,
// statistics, save, event or random draw of the home game comes from it.
class FieldPreviewController : public Platform::Component {
public:
    static constexpr int ObstaclePoolInitial = 20;
    static constexpr int ObstaclePoolMax = 20;
    static constexpr int PreviewLevel = 17;
    // The obstacle maximum is raised so far that their colours stay in the lowest quarter of their gradients.
    static constexpr double MaxHitpointsFactor = 4.0;
    static constexpr double DamagePerStep = 4.0;
    // Below this draw the step wears a random obstacle, else the first.
    static constexpr float RandomObstacleChance = 0.4f;
    static constexpr float SparkSpeed = 2.2f;

    // One preview spark: a mover of the preview's world drawn in its theme's look with a trail behind it.
    struct Spark {
        int MergeLevel = 0;
        Platform::BodyHandle Body;
        float Radius = 0.1f;
        std::string Sprite;
        Platform::ColorF Color{1.0f, 1.0f, 1.0f, 1.0f};
        bool Shown = true;
        std::unique_ptr<Platform::TrailRibbon> Trail;
    };

    // At the scene's top level, not under any popup; inactive until its popup shows it.
    static FieldPreviewController& Create(Platform::Scene& scene);
    // The seed of a popup opened at that device time: one per ten seconds.
    static int32_t SeedAt(int64_t timestamp) { return static_cast<int32_t>(timestamp / 10 + 1); }

    FieldPreviewController();
    ~FieldPreviewController() override;

    void Initialize(bool isLevelThemePreview);
    // Shows the level: every obstacle of the earlier level goes back to the pool first; no gift, no start cell.
    void BuildField(Model::LevelGeneration::LevelModel levelModel, const Collectibles::LevelTheme& levelTheme,
                    std::function<void()> finishLevelCallback);
    // Generates the level of that seed in the theme, its obstacle maximum raised, and shows it (BuildField).
    void BuildLevel(int32_t seed, int level, const Collectibles::LevelTheme& levelTheme,
                    std::function<void()> finishLevelCallback);
    // One step of wear: 4 damage to the first obstacle, or to a random one in 40 % of the steps.
    void UpdateLevelThemePreview();
    void OnObstacleDestroyed(Obstacle& obstacle, float hitpointPercentageBeforeKill);
    // Makes the sparks on first use and dresses them in the themes.
    void UpdateSparks(const Collectibles::SparkTheme& sparkTheme, const Collectibles::TrailTheme& trailTheme);
    // One physics step of the sparks.
    void UpdateSparkStylePreview();

    const std::vector<std::shared_ptr<Obstacle>>& Obstacles() const { return _obstacles; }
    const std::vector<Spark>& Sparks() const { return _balls; }
    const LevelState& CurrentLevelState() const { return _currentLevelState; }
    const Model::LevelGeneration::LevelModel& CurrentLevelModel() const { return _levelModel; }
    const FieldVisualEffectController* Effects() const { return _effects; }
    const Platform::PhysicsWorld& World() const { return *_world; }
    Platform::Vec2 SparkPosition(const Spark& spark) const;
    Platform::Vec2 SparkVelocity(const Spark& spark) const;
#if defined(VELMORA_DEV_TOOLS)
    // The trail photographs: only this spark shown, launched from the lower left corner along the diagonal with a
    // fresh trail.
    void SetupForTrailScreenshot(int sparkIndex);
#endif
    int ActiveObstacles() const {
        return _obstaclePool ? _obstaclePool->CurrentlyActiveObjects() : 0;
    }

protected:
    void OnDestroy() override;

private:
    // The preview's own random sequence in place of the shared one while it lives.
    class RandomScope {
    public:
        explicit RandomScope(FieldPreviewController& owner);
        ~RandomScope();
        RandomScope(const RandomScope&) = delete;
        RandomScope& operator=(const RandomScope&) = delete;

    private:
        FieldPreviewController& _owner;
        Platform::SharedRandom::State _kept;
        // Only the outermost scope swaps.
        bool _swapped = false;
    };

    std::shared_ptr<Obstacle> MakeObstacle();
    void ReturnAll();

    std::unique_ptr<Platform::PhysicsWorld> _world;
    std::vector<std::shared_ptr<Obstacle>> _obstacles;
    std::vector<Spark> _balls;
    std::unique_ptr<ComponentPool<Obstacle>> _obstaclePool;
    FieldVisualEffectController* _effects = nullptr;
    Model::LevelGeneration::LevelModel _levelModel;
    Collectibles::LevelTheme _levelTheme;
    LevelState _currentLevelState;
    std::function<void()> _finishLevelCallback;
    Platform::SharedRandom::State _random;
    int _randomDepth = 0;
    bool _isLevelThemePreview = false;
    bool _isUnicolorExplosions = false;
};

} // namespace Game
