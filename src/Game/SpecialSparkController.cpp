/*
 * Creates, steps and removes the sparks that live outside the field's normal set, with one list
 * holding those in play. AddSpecialSpark either takes a projectile from a pool or builds a new
 * object through MakeSpark, then appends it to the list. Each step UpdateBehaviours lets a spawner
 * fire, which calls back into AddSpecialSpark and grows the list during the walk. Removal takes a
 * spark off the list first, lets it fade where that applies, and ends in Remove, which returns
 * projectiles to the pool and destroys the rest. SetField must come before the first addition.
 */
#include "Game/SpecialSparkController.h"
#include "Game/TrailView.h"

#include "Game/Ball.h"
#include "Game/DrillSpark.h"
#include "Game/FieldController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/GameState.h"
#include "Game/OfflineController.h"
#include "Game/Persistence/MetaState.h"
#include "Game/SpawnerSpark.h"
#include "Game/SpawnerSparkProjectile.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Game {

SpecialSparkController* SpecialSparkController::Instance = nullptr;

namespace {

// Gives the scene objects their names; None and values outside the enum end at the plain "Spark".
const char* NameOf(SpecialSparkType type) {
    switch (type) {
    case SpecialSparkType::Ghost:
        return "GhostSpark";
    case SpecialSparkType::Spawner:
        return "SpawnerSpark";
    case SpecialSparkType::SpawnerProjectile:
        return "SpawnerProjectile";
    case SpecialSparkType::Drill:
        return "DrillSpark";
    case SpecialSparkType::None:
        break;
    }
    return "Spark";
}

// The special-spark templates.
Ball::Template TemplateOf(SpecialSparkType type) {
    // Starts from the template's own defaults, so a field that neither the shared colours nor a
    // case sets keeps its default.
    Ball::Template values;
    values.DefaultColor = {1.0f, 1.0f, 1.0f, 1.0f};
    values.FlashColor = {0.6f, 0.9f, 1.0f, 1.0f};
    switch (type) {
    case SpecialSparkType::Ghost:
        values.Radius = 0.12f;
        values.DefaultColor = {0.82f, 0.9f, 1.0f, 0.85f};
        values.GhostParticles = true;
        break;
    case SpecialSparkType::Spawner:
        // The turret stays at the start cell: no launch, and the speed rule leaves it alone.
        values.Radius = 0.14f;
        values.Force = 0.0f;
        values.DefaultColor = {1.0f, 0.82f, 0.35f, 1.0f};
        break;
    case SpecialSparkType::SpawnerProjectile:
        // Fired by SetDirection; a launch impulse would bend its first shot.
        values.Radius = 0.05f;
        values.Force = 0.0f;
        values.Speed = 4.0f;
        values.DefaultColor = {1.0f, 0.95f, 0.7f, 1.0f};
        break;
    case SpecialSparkType::Drill:
        values.Radius = 0.12f;
        values.DefaultColor = {1.0f, 0.62f, 0.25f, 1.0f};
        values.FlashColor = {1.0f, 0.95f, 0.6f, 1.0f};
        break;
    case SpecialSparkType::None:
        break;
    }
    return values;
}

float Now() {
    return Service::TimeController::Instance().GetTime();
}

} // namespace

SpecialSparkController::SpecialSparkController() = default;

SpecialSparkController::~SpecialSparkController() {
    // Instance is cleared just when it still points here, so destroying an older controller leaves
    // a newer one registered.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void SpecialSparkController::OnDestroy() {
    _specialSparks.clear();
    _spawnerProjectilePool.reset();
    if (Instance == this) {
        Instance = nullptr;
    }
}

std::shared_ptr<Ball> SpecialSparkController::MakeSpark(SpecialSparkType type, bool active) {
    Ball* made = nullptr;
    Platform::GameObject& parent = _field->GetGameObject();
    // The ball is set up and its behaviour attached inside the callback, which also hands the ball
    // out through made. The code below dereferences made, so it relies on the callback having run
    // by the time Instantiate returns.
    parent.GetScene().Instantiate(
        NameOf(type), &parent,
        [&](Platform::GameObject& object) {
            Ball& ball = object.AddComponent<Ball>();
            ball.Setup(*_field, TemplateOf(type));
            ball.Initialize(-1, type, false);
            if (type == SpecialSparkType::Drill) {
                ball.SetSpecialBehaviour(&object.AddComponent<DrillSpark>(ball));
            } else if (type == SpecialSparkType::SpawnerProjectile) {
                ball.SetSpecialBehaviour(&object.AddComponent<SpawnerSparkProjectile>(ball));
            } else if (type == SpecialSparkType::Spawner) {
                object.AddComponent<SpawnerSpark>(ball, *this);
            }
            made = &ball;
        },
        active);
    // Physics follows the object's state: pooled projectiles are made inactive and unsimulated,
    // and AddSpecialSpark turns both on when one is taken.
    made->SetSimulated(active);
    return std::static_pointer_cast<Ball>(made->shared_from_this());
}

void SpecialSparkController::InitializeSpawnerProjectilePool() {
    // The factory captures this, which holds because the controller owns the pool and drops it in
    // OnDestroy.
    _spawnerProjectilePool =
        std::make_unique<ComponentPool<Ball>>([this] { return MakeSpark(SpecialSparkType::SpawnerProjectile, false); },
                                              ProjectilePoolInitial, ProjectilePoolMax);
}

Ball* SpecialSparkController::AddSpecialSpark(SpecialSparkType type) {
    if (_field == nullptr) {
        Platform::Log::Warning("AddSpecialSpark without a field");
        return nullptr;
    }
    const Platform::Vec2 start = _field->BallStartPosition();
    // Projectiles branch off before the one-per-type test, since many fly at once. They also skip
    // the random targeting, the statistics and the added-ball effect further down.
    if (type == SpecialSparkType::SpawnerProjectile) {
        if (_spawnerProjectilePool == nullptr) {
            InitializeSpawnerProjectilePool();
        }
        std::shared_ptr<Ball> projectile = _spawnerProjectilePool->Get(true);
        // A pooled ball may have flown before, so its state is set again at each use, and it is
        // placed at the start cell before its simulation is switched on.
        projectile->Initialize(-1, SpecialSparkType::SpawnerProjectile, true);
        projectile->GetGameObject().SetActive(true);
        projectile->SetPosition(start);
        projectile->SetSimulated(true);
        // Overwrites the time left from an earlier flight.
        projectile->SetLastDamageTime(Now());
        _specialSparks.push_back(projectile);
        return projectile.get();
    }
    if (HasSpecialSpark(type)) {
        Platform::Log::Warning("no more than 1 per special spark type");
        return nullptr;
    }
    // None gets a null without a warning, as no spark in the list is made with that type.
    if (type == SpecialSparkType::None) {
        return nullptr;
    }
    // An enum class can hold any int through a cast; 5, for example, throws with the text
    // "specialSparkType: 5".
    if (type < SpecialSparkType::None || type > SpecialSparkType::Drill) {
        throw std::out_of_range("specialSparkType: " + std::to_string(static_cast<int>(type)));
    }
    // The pool is made together with the spawner, so the first shot does not have to create it.
    if (type == SpecialSparkType::Spawner && _spawnerProjectilePool == nullptr) {
        InitializeSpawnerProjectilePool();
    }
    std::shared_ptr<Ball> spark = MakeSpark(type, true);
    spark->SetPosition(start);
    spark->TargetRandomObstacle();
    _specialSparks.push_back(spark);
    // Run and meta statistics are separate counters, and each is skipped if its owner is absent.
    if (const auto& state = GameState::Instance; state != nullptr && state->GameStatistics != nullptr) {
        state->GameStatistics->SpecialSparksStarted += 1;
    }
    if (const auto& meta = Persistence::MetaState::Instance; meta != nullptr && meta->MetaStatistics != nullptr) {
        meta->MetaStatistics->SpecialSparksStarted += 1;
    }
    FieldVisualEffectController::Current().OnBallAdded(-1, true, start, *spark);
    return spark.get();
}

bool SpecialSparkController::HasSpecialSpark(SpecialSparkType type) const {
    return std::any_of(_specialSparks.begin(), _specialSparks.end(),
                       [type](const std::shared_ptr<Ball>& spark) { return spark->SpecialSparkType() == type; });
}

// Last stage of a removal. It leaves the list alone, so the callers must take the spark out
// themselves. A projectile is switched off before it goes back to the pool; without a pool it is
// destroyed like the other types.
void SpecialSparkController::Remove(Ball& ball) {
    if (ball.SpecialSparkType() == SpecialSparkType::SpawnerProjectile && _spawnerProjectilePool != nullptr) {
        ball.GetGameObject().SetActive(false);
        _spawnerProjectilePool->Return(std::static_pointer_cast<Ball>(ball.shared_from_this()));
    } else {
        ball.GetGameObject().Destroy();
    }
}

void SpecialSparkController::RemoveSpecialSpark(Ball& ballInstance) {
    const auto found = std::find_if(_specialSparks.begin(), _specialSparks.end(),
                                    [&](const std::shared_ptr<Ball>& spark) { return spark.get() == &ballInstance; });
    // Recorded before the erase, which invalidates the iterator.
    const bool wasInList = found != _specialSparks.end();
    // Kept alive until the removal has run.
    std::shared_ptr<Ball> keep = wasInList ? *found : nullptr;
    if (wasInList) {
        // Off the list before the fade begins, so a vanishing spark is no longer stepped here and
        // no longer blocks a new one of its type in HasSpecialSpark.
        _specialSparks.erase(found);
    }
    const bool calculatingOffline =
        OfflineController::Instance != nullptr && OfflineController::Instance->IsCalculating();
    // The fade is skipped during the offline calculation, and also for a ball that was not listed,
    // so a repeated call goes straight to Remove.
    if (wasInList && !calculatingOffline) {
        ballInstance.Disappear([this](Ball& ball, SpecialSparkType) { Remove(ball); });
        return;
    }
    Remove(ballInstance);
}

void SpecialSparkController::RemoveSpecialSpark(SpecialSparkType type) {
    const auto found =
        std::find_if(_specialSparks.begin(), _specialSparks.end(),
                     [type](const std::shared_ptr<Ball>& spark) { return spark->SpecialSparkType() == type; });
    if (found == _specialSparks.end()) {
        Platform::Log::Warning("is null?!?!?! shouldn't be?!");
        return;
    }
    // A copy of the pointer, because the call below erases the list's own element and a reference
    // to it would dangle.
    const std::shared_ptr<Ball> spark = *found;
    RemoveSpecialSpark(*spark);
}

void SpecialSparkController::SetBallPositions(Platform::Vec2 position) {
    // The trails pause over the jump, so none streaks across the field.
    for (const auto& spark : _specialSparks) {
        TrailView* trail = spark->Trail();
        if (trail != nullptr) {
            trail->OnDisappear();
        }
        spark->SetPosition(position);
        if (trail != nullptr) {
            // Runs after the move: with the battery saver off, it clears the ribbon, which then
            // begins anew at the new position.
            trail->OnStart();
        }
    }
}

void SpecialSparkController::OnLevelStarted(float now) {
    for (const auto& spark : _specialSparks) {
        spark->OnLevelStarted(now);
    }
}

void SpecialSparkController::OnFinishLevel() {
    std::vector<std::shared_ptr<Ball>> kept;
    kept.reserve(_specialSparks.size());
    for (const auto& spark : _specialSparks) {
        if (spark->SpecialSparkType() == SpecialSparkType::SpawnerProjectile) {
            // Calls Remove directly, without a fade; RemoveSpecialSpark would erase from the list
            // this loop is walking. The survivors keep their order.
            Remove(*spark);
        } else {
            kept.push_back(spark);
        }
    }
    _specialSparks = std::move(kept);
}

void SpecialSparkController::ClearSparks() {
    // The list is emptied before the first removal, so code that reads it meanwhile finds no
    // half-removed sparks, and the local copy keeps each one alive until the loop ends.
    const std::vector<std::shared_ptr<Ball>> sparks = std::move(_specialSparks);
    _specialSparks.clear();
    for (const auto& spark : sparks) {
        Remove(*spark);
    }
}

void SpecialSparkController::UpdateBallSpeeds(float now) {
    // The size is read again on each turn, so sparks appended during the walk do not break it.
    for (std::size_t i = 0; i < _specialSparks.size(); ++i) {
        _specialSparks[i]->UpdateBallSpeeds(now);
    }
}

void SpecialSparkController::UpdateBehaviours(float now) {
    // By index: a spawner's shot appends to the list.
    for (std::size_t i = 0; i < _specialSparks.size(); ++i) {
        // Refers to the ball and not to the list's pointer, so it stays valid when a shot makes
        // the vector reallocate. A projectile appended in this pass is reached too, but matches
        // neither branch.
        Ball& spark = *_specialSparks[i];
        if (spark.SpecialSparkType() == SpecialSparkType::Spawner) {
            if (auto* spawner = spark.GetGameObject().GetComponent<SpawnerSpark>()) {
                spawner->StepSpawner(now);
            }
        } else if (spark.SpecialSparkType() == SpecialSparkType::Drill) {
            if (auto* drill = dynamic_cast<DrillSpark*>(spark.SpecialBehaviour())) {
                drill->StepDrill(now);
            }
        }
    }
}

void SpecialSparkController::Bash() {
    // Unlike the indexed loops above, this one and those in Pause and Unpause need the called
    // method to leave the list unchanged.
    for (const auto& spark : _specialSparks) {
        spark->Bash();
    }
}

void SpecialSparkController::Pause() {
    for (const auto& spark : _specialSparks) {
        spark->OnPause();
    }
}

void SpecialSparkController::Unpause() {
    for (const auto& spark : _specialSparks) {
        spark->OnUnpause();
    }
}

} // namespace Game
