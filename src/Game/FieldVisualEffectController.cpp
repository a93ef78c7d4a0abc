/*
 * Turns hits, purchases and obstacle deaths into short-lived particle effects and flying
 * fragments, borrowed from pools and given back when done. Awake builds the pools, and until it
 * has run the play methods find null pools and do nothing. A particle effect passes through Take,
 * Play and ReturnLater, whose delayed call ends in Hide. A fragment is set going by
 * BreakUpObstacle and comes back through its own completion callback into ReturnFragment. _effects
 * and _fragments list what is out of the pools, so an item must be listed when it is taken and
 * struck off before it is returned.
 */
#include "Game/FieldVisualEffectController.h"

#include "Game/Ball.h"
#include "Game/BatterySaverController.h"
#include "Game/Obstacle.h"
#include "Game/ObstacleExplosion.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Time.h"
#include "Platform/Tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Game {

FieldVisualEffectController* FieldVisualEffectController::Instance = nullptr;

namespace {

// An empty polygon passes, so the caller tests for emptiness separately.
bool AllFinite(const std::vector<Platform::Vec2>& polygon) {
    return std::all_of(polygon.begin(), polygon.end(),
                       [](Platform::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Compares pointers, not contents, and keeps the order of the rest; an item that is not listed
// leaves the list as it was.
template <class T> void EraseOne(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) {
        list.erase(found);
    }
}

} // namespace

FieldVisualEffectController& FieldVisualEffectController::Current() {
    // The fallback is built on first use and is not woken here, so its pools stay null and every
    // effect call on it returns early. Callers therefore need no null check.
    static FieldVisualEffectController none;
    return Instance != nullptr ? *Instance : none;
}

FieldVisualEffectController::FieldVisualEffectController() = default;

FieldVisualEffectController::~FieldVisualEffectController() {
    // Cleared only when it still points here, so that the end of an old controller does not unhook
    // one installed after it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// PlayHitSparkle takes the sparkle away after Duration alone, so the longest lifetime (0.32) has
// to stay below it (0.35), or particles would be cut off.
Platform::ParticleSystem::Settings FieldVisualEffectController::HitSparkleTemplate() {
    Platform::ParticleSystem::Settings look;
    look.Duration = 0.35f;
    look.StartLifetimeMin = 0.18f;
    look.StartLifetimeMax = 0.32f;
    look.StartSizeMin = 0.06f;
    look.StartSizeMax = 0.12f;
    look.StartSpeedMin = 0.8f;
    look.StartSpeedMax = 1.9f;
    look.StartColor = {1.0f, 0.96f, 0.82f, 1.0f};
    look.Burst = 7;
    look.EndSizeFactor = 0.3f;
    look.Drag = 3.0f;
    look.MaxParticles = 10;
    return look;
}

// Has no StartColor because PlayCriticalHit fills it in from the ball. As with the sparkle, only
// Duration (0.5) is waited for, so it must exceed the longest lifetime (0.48).
Platform::ParticleSystem::Settings FieldVisualEffectController::CriticalHitTemplate() {
    Platform::ParticleSystem::Settings look;
    look.Duration = 0.5f;
    look.StartLifetimeMin = 0.3f;
    look.StartLifetimeMax = 0.48f;
    look.StartSizeMin = 0.16f;
    look.StartSizeMax = 0.3f;
    look.StartSpeedMin = 1.4f;
    look.StartSpeedMax = 3.0f;
    look.Burst = 14;
    look.EndSizeFactor = 0.4f;
    look.Drag = 2.5f;
    look.MaxParticles = 16;
    return look;
}

// Here the lifetime (up to 0.7) outlasts Duration (0.6), which is why OnBallAdded adds both
// together before the return. The colour also comes from there.
Platform::ParticleSystem::Settings FieldVisualEffectController::SpawnParticleTemplate() {
    Platform::ParticleSystem::Settings look;
    look.Duration = 0.6f;
    look.StartLifetimeMin = 0.4f;
    look.StartLifetimeMax = 0.7f;
    look.StartSizeMin = 0.3f;
    look.StartSizeMax = 0.6f;
    look.StartSpeedMin = 0.4f;
    look.StartSpeedMax = 1.4f;
    look.Burst = 20;
    look.EndSizeFactor = 1.6f;
    look.Drag = 1.5f;
    look.MaxParticles = 24;
    return look;
}

void FieldVisualEffectController::Awake() {
    // Binds a template by value into a maker for one pool. The makers of all three pools draw on
    // the same _nextSeed, so no two systems get the same seed until the counter wraps.
    const auto factory = [this](const Platform::ParticleSystem::Settings& look) {
        return [this, look] { return std::make_shared<Platform::ParticleSystem>(look, _nextSeed++); };
    };
    _hitSparklePool =
        std::make_unique<EffectPool>(factory(HitSparkleTemplate()), HitSparklePoolInitial, HitSparklePoolMax);
    _criticalHitPool =
        std::make_unique<EffectPool>(factory(CriticalHitTemplate()), CriticalHitPoolInitial, CriticalHitPoolMax);
    _spawnParticleSystemPool =
        std::make_unique<EffectPool>(factory(SpawnParticleTemplate()), SpawnParticlePoolInitial, SpawnParticlePoolMax);
    // The pool sizes are read here once; a later ConfigureForPreview would change the seed counts
    // but not this pool.
    _fragmentPool = std::make_unique<ComponentPool<ObstacleExplosion>>([this] { return MakeFragment(); },
                                                                       _fragmentPoolInitial, _fragmentPoolMax);
    // Room for 150 + 15 + 10 = 175 effects, the sum of the pool maxima, so the list need not grow
    // during play.
    _effects.reserve(static_cast<std::size_t>(HitSparklePoolMax + CriticalHitPoolMax + SpawnParticlePoolMax));
    _fragments.reserve(static_cast<std::size_t>(_fragmentPoolMax));
}

void FieldVisualEffectController::ConfigureForPreview() {
    _seedsMin = 4;
    _seedsMaxExclusive = 9;
    _fragmentPoolInitial = 100;
    _fragmentPoolMax = 200;
}

void FieldVisualEffectController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
    // Matches the target set in ReturnLater. Pending returns hold this and a reference to a pool,
    // so they must not fire after the controller has gone.
    Platform::Tweens::KillAll(weak_from_this());
}

std::shared_ptr<ObstacleExplosion> FieldVisualEffectController::MakeFragment() {
    // Filled in by the callback below, which must have run by the time Instantiate returns, since
    // the pointer is used straight afterwards. shared_from_this then joins the component's
    // existing ownership instead of starting a second one.
    ObstacleExplosion* made = nullptr;
    GetGameObject().GetScene().Instantiate(
        "ObstacleExplosion", &GetGameObject(),
        [&](Platform::GameObject& object) { made = &object.AddComponent<ObstacleExplosion>(); }, false);
    return std::static_pointer_cast<ObstacleExplosion>(made->shared_from_this());
}

void FieldVisualEffectController::Update() {
    const float dt = Platform::Time::DeltaTime();
    // Take and Hide change _effects, so neither may be called from inside an effect's Update while
    // this loop runs.
    for (const auto& effect : _effects) {
        effect->Update(dt);
    }
}

std::shared_ptr<Platform::ParticleSystem>
FieldVisualEffectController::Take(EffectPool& pool, const Platform::ParticleSystem::Settings& look,
                                  Platform::Vec2 position) {
    std::shared_ptr<Platform::ParticleSystem> effect = pool.Get(false);
    if (effect == nullptr) {
        return nullptr;
    }
    // A copy may come back with the overrides of its last use.
    effect->Main = look;
    effect->Clear();
    effect->SetPosition(position);
    // From here on Update advances the effect. Every successful Take needs a ReturnLater,
    // otherwise the entry stays listed and its place in the pool stays occupied.
    _effects.push_back(effect);
    return effect;
}

void FieldVisualEffectController::Hide(EffectPool& pool, const std::shared_ptr<Platform::ParticleSystem>& effect) {
    effect->Stop();
    effect->Clear();
    // Struck off before the return, so that an effect taken again at once is not listed twice. The
    // parameter must not refer to an element of _effects, because erasing would shift what it
    // refers to.
    EraseOne(_effects, effect);
    pool.Return(effect);
}

void FieldVisualEffectController::ReturnLater(EffectPool& pool, const std::shared_ptr<Platform::ParticleSystem>& effect,
                                              float seconds, bool realTime) {
    // Held weakly, so a waiting timer does not keep the effect alive. The pool is captured by
    // reference and has to exist when the timer fires, which the target check and the KillAll in
    // OnDestroy look after.
    const std::weak_ptr<Platform::ParticleSystem> weak = effect;
    Platform::Tweens::DelayedCall(seconds,
                                  [this, &pool, weak, realTime] {
                                      const std::shared_ptr<Platform::ParticleSystem> out = weak.lock();
                                      // Being listed in _effects is the proof that the effect is
                                      // still out; one that has left the list is not returned a
                                      // second time. Only real-time returns, the purchase bursts,
                                      // report this.
                                      const bool shown = out != nullptr && std::find(_effects.begin(), _effects.end(),
                                                                                     out) != _effects.end();
                                      if (!shown) {
                                          if (realTime) {
                                              Platform::Log::Warning(SpawnParticlesGoneWarning);
                                          }
                                          return;
                                      }
                                      Hide(pool, out);
                                  })
        .SetIgnoreTimeScale(realTime)
        .SetTarget(weak_from_this(), [this] { return !IsDestroyed(); });
}

void FieldVisualEffectController::PlayHitSparkle(Platform::Vec2 point) {
    if (_hitSparklePool == nullptr) {
        return;
    }
    const auto sparkle = Take(*_hitSparklePool, HitSparkleTemplate(), point);
    if (sparkle == nullptr) {
        return;
    }
    sparkle->Play();
    ReturnLater(*_hitSparklePool, sparkle, sparkle->Main.Duration, false);
}

void FieldVisualEffectController::PlayCriticalHit(const Ball& ball, Platform::Vec2 contactPosition) {
    if (_criticalHitPool == nullptr) {
        return;
    }
    const auto flash = Take(*_criticalHitPool, CriticalHitTemplate(), contactPosition);
    if (flash == nullptr) {
        Platform::Log::Warning(CriticalHitPoolEmptyWarning);
        return;
    }
    // Must follow Take, which overwrites Main with the template, and come before Play, so the
    // burst starts in the ball's colour.
    flash->Main.StartColor = ball.FlashColor();
    flash->Play();
    ReturnLater(*_criticalHitPool, flash, flash->Main.Duration, false);
}

void FieldVisualEffectController::OnBallAdded(int /*mergeLevel*/, bool fromPurchase, Platform::Vec2 spawnPosition,
                                              const Ball& ball) {
    if (!fromPurchase || BatterySaverController::IsSaving() || _spawnParticleSystemPool == nullptr) {
        return;
    }
    const auto burst = Take(*_spawnParticleSystemPool, SpawnParticleTemplate(), spawnPosition);
    if (burst == nullptr) {
        return;
    }
    Platform::ParticleSystem::Settings& look = burst->Main;
    // A special ball gets a larger, longer and more opaque burst (alpha 0.8 against 0.35). The
    // changes touch this effect's own settings and are undone by the next Take.
    if (ball.SpecialSparkType() != SpecialSparkType::None) {
        const Platform::ColorF flash = ball.FlashColor();
        look.StartColor = {flash.r, flash.g, flash.b, 0.8f};
        look.StartLifetimeMin = 1.0f;
        look.StartLifetimeMax = 2.0f;
        look.StartSizeMin = 2.0f;
        look.StartSizeMax = 3.3f;
    } else {
        const Platform::ColorF colour = ball.DefaultColor();
        look.StartColor = {colour.r, colour.g, colour.b, 0.35f};
    }
    burst->Play();
    // Real time: a burst bought while the game runs slowed down must not linger.
    ReturnLater(*_spawnParticleSystemPool, burst, look.Duration + look.StartLifetimeMax + 0.01f, true);
}

void FieldVisualEffectController::BreakUpObstacle(const Obstacle& obstacle, float hitpointPercentageBeforeKill,
                                                  const Model::LevelGeneration::LevelModel& levelModel,
                                                  bool isUnicolor) {
    // Scatters random seeds over the obstacle's bounding box, computes their Voronoi diagram and
    // clips each cell to the obstacle's polygon; the cells that remain become fragments. Any early
    // return here means that the obstacle vanishes without fragments.
    if (_fragmentPool == nullptr || BatterySaverController::IsSaving()) {
        return;
    }
    const int index = obstacle.SiteIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= levelModel.ObstaclePolygons.size()) {
        return;
    }
    const std::vector<Platform::Vec2>& polygon = levelModel.ObstaclePolygons[static_cast<std::size_t>(index)];
    // The emptiness test also protects the front() calls below.
    if (polygon.empty() || Voronoi::FieldCalculator::CalculateArea(polygon) < MinObstacleArea) {
        return;
    }
    float minX = polygon.front().x, maxX = minX, minY = polygon.front().y, maxY = minY;
    for (const Platform::Vec2& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The draw is made for a gift obstacle too, so the shared sequence does not depend on the gift.
    int seeds = Platform::SharedRandom::Range(_seedsMin, _seedsMaxExclusive);
    if (obstacle.IsGift()) {
        seeds = GiftSeeds;
    }
    _rand.clear();
    for (int i = 0; i < seeds; ++i) {
        // x is drawn before y in a statement of its own; swapping them would give other shapes for
        // the same shared sequence. A seed may land outside the polygon, since only the box bounds
        // it.
        const float x = Platform::SharedRandom::Range(minX, maxX);
        const float y = Platform::SharedRandom::Range(minY, maxY);
        _rand.push_back({x, y});
    }
    Voronoi::FieldCalculator& calculator = Voronoi::FieldCalculator::Instance();
    Platform::VoronoiDiagram diagram;
    // Only out_of_range is turned into a warning; other exceptions pass through. No fragment has
    // been taken from the pool yet, so there is nothing to give back.
    try {
        diagram = calculator.Calculator().Compute(_rand);
    } catch (const std::out_of_range& failure) {
        Platform::Log::Warning(std::string("Exception while calculating diagram: ") + failure.what());
        return;
    }
    const Platform::Vec2 site = obstacle.SitePosition();
    for (int i = 0; i < seeds; ++i) {
        // The index i ties the cell to the seed at the same place in _rand.
        calculator.Clipper().ClipSite(diagram, polygon, i, _clipped);
        // A NaN area compares false with the minimum and slips past that test, so the coordinates
        // are checked as well.
        if (_clipped.empty() || Voronoi::FieldCalculator::CalculateArea(_clipped) < MinFragmentArea ||
            !AllFinite(_clipped)) {
            continue;
        }
        std::shared_ptr<ObstacleExplosion> fragment = _fragmentPool->Get(false);
        if (fragment == nullptr) {
            continue;
        }
        // The floor of 0.15 keeps some variety for nearly dead obstacles: 0.6 draws from 0 to 0.6,
        // while 0.05 still draws from 0 to 0.15. A unicolor break-up makes no draw.
        float t =
            isUnicolor ? 0.0f : Platform::SharedRandom::Range(0.0f, std::max(0.15f, hitpointPercentageBeforeKill));
        if (obstacle.IsGift()) {
            t = isUnicolor ? 0.0f : 1.0f;
        }
        const Platform::ColorF colour = obstacle.Gradient().Evaluate(t);
        // Listed before Initialize, so that ReturnFragment finds the entry even if the callback
        // runs at once.
        _fragments.push_back(fragment);
        // A strong capture would let a fragment that stores the callback keep itself alive.
        const std::weak_ptr<ObstacleExplosion> weak = fragment;
        fragment->Initialize(_clipped, site, colour, obstacle.IsGift(), [this, weak] {
            if (const std::shared_ptr<ObstacleExplosion> done = weak.lock()) {
                ReturnFragment(done);
            }
        });
    }
}

void FieldVisualEffectController::ReturnFragment(const std::shared_ptr<ObstacleExplosion>& fragment) {
    // Scale and rotation go back to neutral because the next break-up reuses this object. As in
    // Hide, the list entry goes before the pool gets the fragment.
    fragment->GetGameObject().SetActive(false);
    fragment->SetScale(1.0f);
    fragment->SetRotation(0.0f);
    EraseOne(_fragments, fragment);
    _fragmentPool->Return(fragment);
}

int FieldVisualEffectController::ActiveFragments() const {
    return _fragmentPool != nullptr ? _fragmentPool->CurrentlyActiveObjects() : 0;
}

} // namespace Game
