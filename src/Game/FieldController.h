#pragma once

#include "Game/ComponentPool.h"
#include "Game/FieldPort.h"
#include "Game/GiftObstacleQuery.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class GameObject;
class Scene;
} // namespace Platform

namespace Game {

class Ball;
class BallModel;
class GiftParticles;
class Obstacle;
class Reward;
class SpecialSparkController;

// The live field of the level being played: starts levels from the saved level state, owns the normal sparks and
// the pooled obstacles, runs the fixed-step loop (speed rule, speed-up, sudden death, the physics step and the hits
// it reported), merges sparks and finishes levels. One instance, reached through Instance once it is awake.
class FieldController : public Platform::Component, public FieldPort, public GiftObstacleQuery {
public:
    static constexpr int ObstaclePoolInitial = 30;
    static constexpr int ObstaclePoolMax = 60;
    static constexpr int GiftParticlePoolInitial = 1;
    static constexpr int GiftParticlePoolMax = 1000;
    // Half the side of the square field centred on the origin.
    static constexpr float FieldHalfSize = 2.8f;
    static constexpr float BorderThickness = 1.0f;
    // The pause between LevelStarted and LevelStartedDelayed.
    static constexpr double LevelStartedDelaySeconds = 0.51;

    // The awake field; null without one.
    static FieldController* Instance;

    // Makes the "Field" object with the field, special-spark and auto-merge controllers on it; its sparks move by
    // the given physics route.
    static FieldController& Create(Platform::Scene& scene, Platform::GameObject* parent = nullptr,
                                   Platform::PhysicsWorld::Route route = Platform::PhysicsWorld::Route::Swept);

    FieldController();
    ~FieldController() override;

    // Starts a level (the order of its steps is relied on by offline progress and live-event switches). Gifts
    // found by offline damage are appended to giftRewards when it is given.
    void StartLevel(int currentLevel, std::vector<std::shared_ptr<Reward>>* giftRewards, double offlineDamage,
                    bool hasSwitchedLevels, bool hasSwitchedGameStates) override;
    // Buys one spark of the model's merge level at the catalogue's price: charged, counted as a player action and
    // added at the start cell. Refused (false, nothing charged) during a merge or without a running game.
    bool BuyBall(const BallModel& ballModel);
    // Adds one spark at the start cell; null when refused (from the save while a merge runs).
    Ball* AddBall(int ballMergeLevel, bool isPurchase, bool isFillingFromSavegame);
    // Merges the sparks of level - 1 into one spark of level (1 to 5). Refused with a warning when the field holds
    // fewer than BallsPerMerge of them, so the field never waits for a merge that cannot complete. True when the
    // merge started.
    bool Merge(int level);
    // Completes a running merge at once (a level finishing during it).
    void FinishMergeImmediately();
    // The speed-up input: true while a pointer is down on the field.
    void SetBashing(bool isBashing);
    // Updates the sudden-death state from the boost and the live obstacles.
    void CheckForSuddenDeath() override;
    // The sudden-death target while sudden death is active, else NoTarget.
    Platform::Vec2 GetSuddenDeathTargetPosition() const;
    // The site of a uniformly drawn live obstacle; (-1, -1) with a warning when none is left.
    Platform::Vec2 GetRandomObstaclePosition() const;
    // Destroys every normal spark (cancelling a running merge); special sparks too unless kept.
    void ClearBalls(bool keepSpecialSparks);
    // Removes every spark and starts level 1 of the new run.
    void Ascend() override;
    // The special sparks of the field's special-spark controller; none without one.
    bool HasSpecialSpark(SpecialSparkType type) const override;
    void AddSpecialSpark(SpecialSparkType type) override;
    void RemoveSpecialSpark(SpecialSparkType type) override;
    // The game pause: physics of every spark off, and nothing re-aims, until Unpause.
    void Pause() override;
    void Unpause() override;
    // The background's glossiness, and the camera's light levels when there is a camera.
    void SetBackgroundGlow(bool isOn);
    void SetUnicolorExplosions(bool isOn) { _isUnicolorExplosions = isOn; }
    // The site of an obstacle of this field that is a gift; none for every other obstacle.
    std::optional<WorldPoint> GiftSitePosition(const Obstacle& obstacle) const override;
    // "#objects | ex#fragments | ob#obstacles" for the field status text.
    std::string GetDebugText() const;

    // What GetSuddenDeathTargetPosition answers without sudden death.
    static constexpr Platform::Vec2 NoTarget{-1.0f, 0.0f};

    bool IsBashing() const { return _isBashing; }
    int SuddenDeathReason() const { return _suddenDeathReason; }
    bool IsUnicolorExplosions() const { return _isUnicolorExplosions; }
    bool IsMerging() const { return _isMerging; }
    bool IsSuddenDeath() const { return _isSuddenDeath; }
    // -1 without a countdown, 0 while the boost forces it, else the game time the countdown began.
    float SuddenDeathCounterStartTime() const;
    Platform::Vec2 BallStartPosition() const { return _ballStartPosition; }
    bool IsPaused() const { return _isPaused; }
    bool IsBatterySaverOn() const { return _isBatterySaverOn; }
    float BackgroundGlossiness() const { return _backgroundGlossiness; }

    const Model::LevelGeneration::LevelModel& GetLevelModel() const { return _levelModel; }
    // The normal sparks in the order they were added.
    const std::vector<std::shared_ptr<Ball>>& Balls() const { return _balls; }
    // The live, damageable obstacles.
    const std::vector<std::shared_ptr<Obstacle>>& Obstacles() const { return _obstacles; }
    const std::vector<std::shared_ptr<Obstacle>>& ObstacleBlockers() const { return _obstacleBlockers; }
    int ActiveObstacleCount() const { return _obstaclePool ? _obstaclePool->CurrentlyActiveObjects() : 0; }
    // Gift particle systems out of their pool (held by gift obstacles).
    int ActiveGiftParticles() const { return _giftParticlePool ? _giftParticlePool->CurrentlyActiveObjects() : 0; }
    Platform::PhysicsWorld& World() { return *_world; }
    SpecialSparkController* SpecialSparks() const { return _specialSparks; }

    // The per-step loop, also callable on its own by tools that step the field without a scene loop.
    void StepField();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    friend class Obstacle;

    void ClearLevel();
    void GenerateObstacles(const Model::LevelGeneration::LevelModel& levelModel);
    void GenerateBalls();
    void OnObstacleDestroyed(Obstacle& obstacle, float hitpointPercentageBeforeKill);
    void FinishLevel();
    void Bash();
    void FindNextSuddenDeathTarget();
    void SetSuddenDeathOff();
    void OnMergeFinished(Ball& ball, bool destroy, int counter);
    void CancelMerge();
    void HandleContacts();
    void OnBatterySaverChanged(bool isOn);
    Platform::Routine RaiseLevelStartedDelayedEvent();
    std::shared_ptr<Ball> MakeSpark(int mergeLevel);
    std::shared_ptr<Obstacle> MakeObstacle();
    std::shared_ptr<GiftParticles> MakeGiftParticles();

    Platform::PhysicsWorld::Route _physicsRoute = Platform::PhysicsWorld::Route::Swept;
    std::unique_ptr<Platform::PhysicsWorld> _world;
    Model::LevelGeneration::LevelModel _levelModel;
    std::vector<std::shared_ptr<Ball>> _balls;
    std::vector<std::shared_ptr<Obstacle>> _obstacles;
    std::vector<std::shared_ptr<Obstacle>> _obstacleBlockers;
    std::unique_ptr<ComponentPool<Obstacle>> _obstaclePool;
    // Taken by gift obstacles, never forced: a level has at most one gift.
    std::unique_ptr<ComponentPool<GiftParticles>> _giftParticlePool;
    SpecialSparkController* _specialSparks = nullptr;
    Platform::Vec2 _ballStartPosition;
    bool _isMerging = false;
    int _isMergingToLevel = 0;
    bool _isFinishingLevel = false;
    bool _isBashing = false;
    bool _isSuddenDeath = false;
    // -1: no countdown; otherwise the game time the countdown or the boost began.
    float _suddenDeathCounterStartTime = -1.0f;
    // The boost, not a low obstacle count, started the countdown: kept apart from the start time, which may
    // itself be 0 when a countdown begins at game time 0.
    bool _suddenDeathByBoost = false;
    int _suddenDeathReason = 0;
    Platform::Vec2 _suddenDeathTargetPosition;
    bool _isUnicolorExplosions = false;
    bool _isPaused = false;
    bool _isBatterySaverOn = false;
    float _backgroundGlossiness = 0.2f;
    double _startBashingTime = 0.0;
};

} // namespace Game
