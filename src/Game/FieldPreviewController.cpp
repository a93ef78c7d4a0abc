/*
 * Runs a small private field in one of two modes: a level whose obstacles are worn away, or a set
 * of sparks in flight. Initialize picks the mode and must come before BuildLevel, BuildField or
 * UpdateSparks; after that the owner calls the matching update once per step, and the camera reads
 * the result. Obstacles circulate between the pool and the live list, and the last one to break
 * calls the finish callback, which may build the next level. Methods that build or step the field
 * hold a RandomScope, so their draws come from the preview's own sequence.
 */
#include "Game/FieldPreviewController.h"

#include "Game/Collectibles/SparkSprite.h"
#include "Game/Collectibles/SparkTheme.h"
#include "Game/Collectibles/TrailTheme.h"
#include "Game/FieldController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/Obstacle.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Platform/Log/Log.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Time.h"

#include <algorithm>
#include <cmath>

namespace Game {

namespace {

// Samples at i / 7 for i from 0 to 7, so both ends of the gradient are included.
constexpr int ColorSamples = 8;

// Grows from 0.09 at level 0 to 0.15 at level 5; levels outside that range take the nearest end.
float Radius(int mergeLevel) {
    return 0.09f + 0.012f * static_cast<float>(std::clamp(mergeLevel, 0, 5));
}

} // namespace

// Scopes nest, as when BuildLevel calls BuildField. If an inner one swapped too, it would load the
// state stored before the outer scope began and repeat numbers already drawn, so only depth 0
// swaps.
FieldPreviewController::RandomScope::RandomScope(FieldPreviewController& owner)
    : _owner(owner), _kept(Platform::SharedRandom::GetState()), _swapped(owner._randomDepth++ == 0) {
    if (_swapped) {
        Platform::SharedRandom::SetState(_owner._random);
    }
}

// The preview's progress is stored before the shared state is put back; the other way round it
// would be lost and the shared sequence taken for the preview's.
FieldPreviewController::RandomScope::~RandomScope() {
    --_owner._randomDepth;
    if (_swapped) {
        _owner._random = Platform::SharedRandom::GetState();
        Platform::SharedRandom::SetState(_kept);
    }
}

// The effects go on the same object as the controller, where Initialize looks them up. The pointer
// is filled in while Instantiate runs, so it can be dereferenced right after.
FieldPreviewController& FieldPreviewController::Create(Platform::Scene& scene) {
    FieldPreviewController* made = nullptr;
    scene.Instantiate(
        "FieldPreview", nullptr,
        [&](Platform::GameObject& object) {
            object.AddComponentPrepared<FieldVisualEffectController>(
                [](FieldVisualEffectController& effects) { effects.ConfigureForPreview(); });
            made = &object.AddComponent<FieldPreviewController>();
        },
        false);
    return *made;
}

// The fixed seed gives each new preview the same opening sequence. Seeding goes through the shared
// generator, whose state is therefore saved first and put back.
FieldPreviewController::FieldPreviewController() : _world(std::make_unique<Platform::PhysicsWorld>()) {
    // Its own sequence from the start, whatever the shared one is doing.
    const Platform::SharedRandom::State kept = Platform::SharedRandom::GetState();
    Platform::SharedRandom::InitState(0x5EEDu);
    _random = Platform::SharedRandom::GetState();
    Platform::SharedRandom::SetState(kept);
    _world->CreateBorder(FieldController::FieldHalfSize, FieldController::BorderThickness);
}

// Defined here, where PhysicsWorld is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
FieldPreviewController::~FieldPreviewController() = default;

// The live list lets go of its obstacles before the pool is dropped, and the bodies are removed
// while the world that holds them still exists.
void FieldPreviewController::OnDestroy() {
    _obstacles.clear();
    _obstaclePool.reset();
    for (Spark& spark : _balls) {
        _world->Destroy(spark.Body);
    }
    _balls.clear();
}

// The pool's factory: makes an inactive obstacle as a child of the preview. The returned pointer
// shares ownership with the existing one through shared_from_this, instead of starting a second
// count that would delete the object twice.
std::shared_ptr<Obstacle> FieldPreviewController::MakeObstacle() {
    Obstacle* made = nullptr;
    GetGameObject().GetScene().Instantiate(
        "PreviewObstacle", &GetGameObject(),
        [&](Platform::GameObject& object) {
            made = &object.AddComponent<Obstacle>();
            // No field and no collider: nothing but the preview's wear ever damages it, and nothing is paid.
            made->Setup(nullptr, nullptr);
        },
        false);
    return std::static_pointer_cast<Obstacle>(made->shared_from_this());
}

// Only the level mode gets a pool, and BuildField does nothing without one. The explosion setting
// is read once here, so a change shows after the next Initialize.
void FieldPreviewController::Initialize(bool isLevelThemePreview) {
    _isLevelThemePreview = isLevelThemePreview;
    _currentLevelState = LevelState();
    _obstacles.clear();
    _balls.clear();
    _effects = GetGameObject().GetComponent<FieldVisualEffectController>();
    _isUnicolorExplosions = Settings::SettingsController::IsOn(Settings::SettingsKey::UnicolorExplosions);
    if (isLevelThemePreview) {
        _obstaclePool = std::make_unique<ComponentPool<Obstacle>>([this] { return MakeObstacle(); },
                                                                  ObstaclePoolInitial, ObstaclePoolMax);
    }
}

// Hides each obstacle before handing it back, so that nothing in the pool is still on show.
void FieldPreviewController::ReturnAll() {
    for (const auto& obstacle : _obstacles) {
        obstacle->GetGameObject().SetActive(false);
        _obstaclePool->Return(obstacle);
    }
    _obstacles.clear();
}

void FieldPreviewController::BuildField(Model::LevelGeneration::LevelModel levelModel,
                                        const Collectibles::LevelTheme& levelTheme,
                                        std::function<void()> finishLevelCallback) {
    if (_obstaclePool == nullptr) {
        return;
    }
    const RandomScope scope(*this);
    // Must precede the Get calls below: the pool is limited to ObstaclePoolMax, and the earlier
    // level's obstacles would use up its places.
    ReturnAll();
    _levelModel = std::move(levelModel);
    _levelTheme = levelTheme;
    _finishLevelCallback = std::move(finishLevelCallback);
    _currentLevelState = LevelState();
    _currentLevelState.TotalHitpoints = _levelModel.TotalHitpoints;
    for (std::size_t i = 0; i < _levelModel.ObstacleModels.size(); ++i) {
        auto& model = _levelModel.ObstacleModels[i];
        model.IsGift = false;
        // Sites are keyed by the index of their obstacle model, which is how the loop below finds
        // the model again after the first site has been taken out.
        _currentLevelState.Sites[static_cast<int>(i)].Hitpoints = model.Hitpoints;
    }
    _currentLevelState.Sites.erase(_levelModel.FirstSiteIndex);
    for (const auto& [key, site] : _currentLevelState.Sites) {
        std::shared_ptr<Obstacle> obstacle = _obstaclePool->Get(true);
        if (obstacle == nullptr) {
            Platform::Log::Warning("WHAT!");
            continue;
        }
        const auto& model = _levelModel.ObstacleModels[static_cast<std::size_t>(key)];
        const Collectibles::Gradient* gradient = _levelTheme.GetGradient(model.GradientValue, key);
        // Stands in when the theme has no gradient for the value. It is static, so a reference to
        // it stays valid after this call.
        static const Collectibles::Gradient white;
        obstacle->Initialize(key, model, gradient != nullptr ? *gradient : white, site.Hitpoints,
                             _levelModel.ObstacleMaxHitpoints,
                             [this](Obstacle& destroyed, float fraction) { OnObstacleDestroyed(destroyed, fraction); });
        _obstacles.push_back(obstacle);
        // Activated last, once the obstacle has its model, colours and callback and is on the live
        // list.
        obstacle->GetGameObject().SetActive(true);
    }
}

// Raising the maximum lowers each obstacle's share of it: 50 hitpoints out of 50 become 50 out of
// 200, a quarter. The hitpoints themselves do not change, so breaking an obstacle takes as many
// steps as before.
void FieldPreviewController::BuildLevel(int32_t seed, int level, const Collectibles::LevelTheme& levelTheme,
                                        std::function<void()> finishLevelCallback) {
    const RandomScope scope(*this);
    Model::LevelGeneration::LevelModel model = Model::LevelGeneration::LevelModel::GetData(seed, level, levelTheme);
    model.ObstacleMaxHitpoints *= MaxHitpointsFactor;
    BuildField(std::move(model), levelTheme, std::move(finishLevelCallback));
}

// The first obstacle can also come up in the random draw: with five left it is worn in about 0.6 +
// 0.4 / 5 = 68 % of the steps. A cleared field is left alone.
void FieldPreviewController::UpdateLevelThemePreview() {
    if (_obstacles.empty()) {
        return;
    }
    const RandomScope scope(*this);
    const float v = Platform::SharedRandom::Value();
    const std::size_t index =
        v < RandomObstacleChance
            ? static_cast<std::size_t>(Platform::SharedRandom::Range(0, static_cast<int>(_obstacles.size())))
            : 0;
    // Held, as its death takes it off the list.
    const std::shared_ptr<Obstacle> obstacle = _obstacles[index];
    // This can run OnObstacleDestroyed and, through the finish callback, build a whole new level
    // before it returns; the list and the index must not be relied on afterwards.
    obstacle->TakePreviewDamage(DamagePerStep);
}

// An obstacle that is not on the live list is ignored, so a repeated report neither returns it to
// the pool twice nor calls the finish callback again.
void FieldPreviewController::OnObstacleDestroyed(Obstacle& obstacle, float hitpointPercentageBeforeKill) {
    const auto found = std::find_if(_obstacles.begin(), _obstacles.end(),
                                    [&obstacle](const auto& each) { return each.get() == &obstacle; });
    if (found == _obstacles.end()) {
        return;
    }
    // Keeps the obstacle alive between leaving the list and reaching the pool, as the reference
    // parameter owns nothing.
    const std::shared_ptr<Obstacle> held = *found;
    _obstacles.erase(found);
    _currentLevelState.Sites.erase(obstacle.SiteIndex());
    // Broken up while still in place, then hidden and pooled.
    if (_effects != nullptr) {
        _effects->BreakUpObstacle(obstacle, hitpointPercentageBeforeKill, _levelModel, _isUnicolorExplosions);
    }
    obstacle.GetGameObject().SetActive(false);
    _obstaclePool->Return(held);
    if (_obstacles.empty() && _finishLevelCallback) {
        // Called through a copy because the callback may start a new level, and BuildField then
        // replaces the member while it is still running. It comes last, so the obstacle just
        // broken is already back in the pool for that level.
        const std::function<void()> finished = _finishLevelCallback;
        finished();
    }
}

// Bodies are made on the first call only. Later calls change the look and leave positions and
// velocities alone, so the sparks fly on while the player goes through themes.
void FieldPreviewController::UpdateSparks(const Collectibles::SparkTheme& sparkTheme,
                                          const Collectibles::TrailTheme& trailTheme) {
    const RandomScope scope(*this);
    if (_balls.empty()) {
        for (int level = 0; level < Collectibles::SparkTheme::NumMergeLevels; ++level) {
            Spark spark;
            spark.MergeLevel = level;
            spark.Radius = Radius(level);
            const float r1 = Platform::SharedRandom::Value();
            const float r2 = Platform::SharedRandom::Value();
            // Maps each draw from 0..1 to -1..1, so 0.25 becomes -0.5: the sparks start in the
            // middle part of the field.
            spark.Body = _world->CreateMover({-1.0f + 2.0f * r1, -1.0f + 2.0f * r2}, spark.Radius, this);
            const float angle = 6.2831853f * Platform::SharedRandom::Value();
            _world->SetVelocity(spark.Body, {std::cos(angle) * SparkSpeed, std::sin(angle) * SparkSpeed});
            spark.Trail = std::make_unique<Platform::TrailRibbon>();
            _balls.push_back(std::move(spark));
        }
    }
    for (Spark& spark : _balls) {
        spark.Sprite = sparkTheme.GetFieldSpriteForSparkLevel(spark.MergeLevel).value_or(std::string());
        // The field's colour of the sprite's merge level.
        spark.Color = Collectibles::SparkSprite::ColorOf(spark.Sprite);
        Platform::TrailRibbon& trail = *spark.Trail;
        // Drops the points laid in the earlier look, which would otherwise be repainted in the new
        // width and colours.
        trail.Clear();
        const Collectibles::TrailView* look = trailTheme.GetTrailViewForSparkLevel(spark.MergeLevel);
        // Without a look the trail stays empty, as the step function feeds only emitting trails.
        trail.Emitting = look != nullptr;
        if (look != nullptr) {
            trail.Width = look->Width;
            trail.TimeSeconds = look->TimeSeconds;
            trail.MinVertexDistance = 0.07f;
            trail.Colors.clear();
            if (trailTheme.IgnoreSparkColor) {
                for (int i = 0; i < ColorSamples; ++i) {
                    trail.Colors.push_back(
                        look->Colors.Evaluate(static_cast<float>(i) / static_cast<float>(ColorSamples - 1)));
                }
            } else {
                // Runs from the spark's own colour to transparent black, which adds no light when
                // the camera blends the trail additively.
                trail.Colors.assign({{spark.Color.r, spark.Color.g, spark.Color.b, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
            }
        }
        // Also brings back sparks hidden for a trail photograph, so SetupForTrailScreenshot has to
        // come after this call.
        spark.Shown = true;
    }
}

// Meant for one call per fixed step, as it advances the world by the fixed time step. Bounces are
// resolved first, then the speed is corrected, and the trail takes the position reached in this
// step.
void FieldPreviewController::UpdateSparkStylePreview() {
    if (_balls.empty()) {
        return;
    }
    const RandomScope scope(*this);
    _world->Step(static_cast<float>(Platform::Time::FixedDeltaTime()));
    const double now = Platform::Time::GameTime();
    for (Spark& spark : _balls) {
        // The sparks keep a steady speed: no obstacle slows or re-aims them here.
        Platform::Vec2 velocity = _world->Velocity(spark.Body);
        const float speed = std::hypot(velocity.x, velocity.y);
        // A spark at rest has no direction to scale and gets a random one. Any other keeps its
        // direction: (3, 4) has length 5, becomes (0.6, 0.8) and leaves as (1.32, 1.76).
        if (speed < 1e-4f) {
            const float angle = 6.2831853f * Platform::SharedRandom::Value();
            velocity = {std::cos(angle), std::sin(angle)};
        } else {
            velocity = velocity * (1.0f / speed);
        }
        _world->SetVelocity(spark.Body, velocity * SparkSpeed);
        if (spark.Trail->Emitting) {
            spark.Trail->Follow(_world->Position(spark.Body), now);
        }
    }
}

Platform::Vec2 FieldPreviewController::SparkPosition(const Spark& spark) const {
    return _world->Position(spark.Body);
}

#if defined(VELMORA_DEV_TOOLS)
// Hidden sparks keep their bodies and go on moving in the world. An index outside the list hides
// them all.
void FieldPreviewController::SetupForTrailScreenshot(int sparkIndex) {
    for (std::size_t i = 0; i < _balls.size(); ++i) {
        Spark& spark = _balls[i];
        spark.Shown = static_cast<int>(i) == sparkIndex;
        if (spark.Shown) {
            _world->SetPosition(spark.Body, {-0.86f, -0.86f});
            _world->SetVelocity(spark.Body, Platform::Vec2{0.70710677f, 0.70710677f} * SparkSpeed);
            // Cleared after the move, or the ribbon would stretch from the old place to the new
            // start.
            spark.Trail->Clear();
        }
    }
}
#endif

// The camera takes only the direction from this, to turn the spark's outline along its flight.
Platform::Vec2 FieldPreviewController::SparkVelocity(const Spark& spark) const {
    return _world->Velocity(spark.Body);
}

} // namespace Game
