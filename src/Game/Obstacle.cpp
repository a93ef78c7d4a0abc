/*
 * Runs one cell of the field through its life: hit points, colour, physics shape, gift particles
 * and destruction. Setup creates the shape once, and Initialize then fits the same object to a
 * site, possibly many times. Contacts go through OnContact to Damage, which updates the ball and
 * the game state before it either recolours the cell or announces its destruction. OnDisable gives
 * back the particles and switches the shape off, ready for the next Initialize.
 */
#include "Game/Obstacle.h"

#include "EventBus.h"
#include "Game/Ball.h"
#include "Game/Calculate.h"
#include "Game/FieldController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/GameState.h"
#include "Game/GiftParticles.h"
#include "Game/Skills/SkillEffectController.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Game {

Obstacle::~Obstacle() = default;

// The shape stays disabled until Initialize gives it a polygon. With a null world the obstacle
// works without a shape.
void Obstacle::Setup(FieldController* field, Platform::PhysicsWorld* world) {
    _field = field;
    _world = world;
    if (_world != nullptr) {
        _body = _world->CreateShape(this);
        _world->SetEnabled(_body, false);
    }
}

void Obstacle::Initialize(int siteIndex, const Model::LevelGeneration::ObstacleModel& obstacleModel,
                          const Collectibles::Gradient& gradient, double hp, double maxHp,
                          DestroyedCallback onDestroyedCallback) {
    // Comes first because the obstacle may be initialised again without being disabled, and would
    // otherwise still hold the emitter of its former cell.
    ReturnGiftParticles();
    _obstacleModel = obstacleModel;
    _siteIndex = siteIndex;
    _sitePosition = obstacleModel.Vector;
    _hitpoints = hp;
    _maxHitpoints = maxHp;
    _gradient = gradient;
    _onDestroyedCallback = std::move(onDestroyedCallback);
    _isDestroyed = false;
    // Rises here and in OnDisable, so a number noted earlier no longer matches once the obstacle
    // is reused.
    ++_incarnation;
    if (_world != nullptr) {
        _body = _world->Renew(_body);
        _world->SetShapePolygon(_body, _obstacleModel.Polygons);
        _world->SetEnabled(_body, true);
    }
    // Particles are taken before the colour is set, because UpdateColor also writes the emitter's
    // start colour.
    if (_obstacleModel.IsGift) {
        TakeGiftParticles();
    }
    // Blockers get their colour here, as UpdateColor leaves them alone.
    if (_obstacleModel.IsBlocker) {
        _materialColor = BlockerColor;
    } else {
        UpdateColor();
    }
}

void Obstacle::TakeGiftParticles() {
    if (_field == nullptr || _field->_giftParticlePool == nullptr) {
        return;
    }
    _giftParticles = _field->_giftParticlePool->Get(false);
    if (_giftParticles == nullptr) {
        return;
    }
    const std::vector<Platform::Vec2>& polygon = _obstacleModel.Polygons;
    Platform::Vec2 centre;
    // The centre is the mean of the corners: (0, 0), (2, 0), (2, 2) and (0, 2) give (1, 1).
    for (const Platform::Vec2& p : polygon) {
        centre = centre + p;
    }
    if (!polygon.empty()) {
        centre = centre * (1.0f / static_cast<float>(polygon.size()));
    }
    // The cell's fan of triangles around its centre (cells are convex), relative to the emitter there.
    std::vector<Platform::Vec2> triangles;
    triangles.reserve(polygon.size() * 3);
    // Each edge adds one triangle, so four corners make 12 points. The modulo joins the last
    // corner to the first.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        triangles.push_back({});
        triangles.push_back(polygon[i] - centre);
        triangles.push_back(polygon[(i + 1) % polygon.size()] - centre);
    }
    Platform::ParticleSystem& system = _giftParticles->System();
    // The pooled emitter may have served another cell, so it is cleared, moved and reshaped before
    // it is activated and played.
    system.Clear();
    system.SetPosition(centre);
    system.SetEmissionShape(std::move(triangles));
    _giftParticles->GetGameObject().SetActive(true);
    system.Play();
}

void Obstacle::ReturnGiftParticles() {
    if (_giftParticles == nullptr) {
        return;
    }
    Platform::ParticleSystem& system = _giftParticles->System();
    system.ClearEmissionShape();
    system.Stop();
    _giftParticles->GetGameObject().SetActive(false);
    if (_field != nullptr && _field->_giftParticlePool != nullptr) {
        _field->_giftParticlePool->Return(std::move(_giftParticles));
    }
    // Lets go of the emitter also when there is no pool to take it, and makes a repeated call
    // return at once.
    _giftParticles.reset();
}

const Platform::ParticleSystem* Obstacle::GiftParticleSystem() const {
    return _giftParticles != nullptr ? &_giftParticles->System() : nullptr;
}

void Obstacle::UpdateColor() {
    if (_obstacleModel.IsBlocker) {
        return;
    }
    // The colour follows the share of hit points left: 25 of 100 looks up 0.25 in the gradient.
    auto f = static_cast<float>(_hitpoints / _maxHitpoints);
    // 0 divided by 0 is NaN, which clamp would not remove, so a random share between 0.5 and 1
    // replaces it first.
    if (std::isnan(f)) {
        f = 0.5f + 0.5f * Platform::SharedRandom::Value();
    }
    const Platform::ColorF colour = _gradient.Evaluate(std::clamp(f, 0.0f, 1.0f));
    if (_obstacleModel.IsGift) {
        // Gifts are lightened towards white: a channel of 0 becomes 0.7, 0.5 becomes 0.85 and 1
        // stays 1.
        _materialColor = {0.7f + 0.3f * colour.r, 0.7f + 0.3f * colour.g, 0.7f + 0.3f * colour.b, 1.0f};
        if (_giftParticles != nullptr) {
            _giftParticles->System().Main.StartColor = {colour.r, colour.g, colour.b, GiftParticles::Alpha};
        }
    } else {
        _materialColor = {colour.r, colour.g, colour.b, 1.0f};
    }
}

void Obstacle::OnContact(Ball& ball, Platform::Vec2 contact) {
    if (_obstacleModel.IsBlocker) {
        return;
    }
    if (!_isDestroyed) {
        Damage(ball, contact);
        return;
    }
    if (_hitpoints > 0.001) {
        Platform::Log::Warning("SHOULDN'T HAPPEN?! return early..... " +
                               Library::StringExtensions::DefaultNumberText(_hitpoints));
    }
}

void Obstacle::Damage(Ball& ball, Platform::Vec2 contact) {
    const float r = Platform::SharedRandom::Value();
    const double chance =
        Skills::SkillEffectController::Current().GetSkillEffects(ball.MergeLevel()).CriticalDamageChance;
    // The comparison is strict, so a chance of 0 is never critical, even when r is 0.
    const bool critical = chance > static_cast<double>(r);
    // A hit never deals, or pays for, more than the obstacle has left.
    const double damage =
        std::min(Calculate::BallDamage(ball.MergeLevel(), ball.SpecialSparkType(), critical), _hitpoints);
    const double before = _hitpoints;
    _hitpoints = before - damage;
    // A remainder below KillThreshold counts as dead, so rounding cannot leave a cell standing
    // with a sliver of hit points.
    const bool kills = _hitpoints < KillThreshold;
    // Keeps an obstacle that is already destroyed from raising its event and callback a second
    // time.
    if (kills && _isDestroyed) {
        return;
    }
    ball.OnDamage(*this, contact, kills);
    if (GameState::Instance != nullptr) {
        GameState::Instance->Damage(_siteIndex, damage, ball.MergeLevel());
    }
    // Battery saver drops only the visual effects; damage and recolouring go on.
    const bool batterySaver = _field != nullptr && _field->IsBatterySaverOn();
    if (critical && !batterySaver) {
        FieldVisualEffectController::Current().PlayCriticalHit(ball, contact);
    }
    if (!kills) {
        if (!batterySaver) {
            FieldVisualEffectController::Current().PlayHitSparkle(contact);
        }
        UpdateColor();
        return;
    }
    // Set before the event and the callback, so a contact they bring about is turned away in
    // OnContact.
    _isDestroyed = true;
    EventBus::ObstacleDestroyed(*this);
    if (_onDestroyedCallback) {
        // Copied: the callback may start the next level, which initialises this very obstacle again.
        const DestroyedCallback callback = _onDestroyedCallback;
        // Passes the share of hit points left before the final blow: 30 of 120 gives 0.25. No
        // member is touched afterwards, as the obstacle may already belong to a new level.
        callback(*this, static_cast<float>(before / _maxHitpoints));
    }
}

// Works without a ball: neither the game state nor the event bus hears of it, and the callback
// gets a random share of at most 0.5.
void Obstacle::TakePreviewDamage(double damage) {
    damage = std::min(damage, _hitpoints);
    _hitpoints -= damage;
    if (_hitpoints < KillThreshold) {
        if (_onDestroyedCallback) {
            const DestroyedCallback callback = _onDestroyedCallback;
            callback(*this, 0.5f * Platform::SharedRandom::Value());
        }
        return;
    }
    UpdateColor();
}

void Obstacle::OnDisable() {
    ReturnGiftParticles();
    ++_incarnation;
    if (_world != nullptr) {
        // The body handle is renewed on disabling as well as in Initialize, and the renewed one
        // must be kept for later calls.
        _world->SetEnabled(_body, false);
        _body = _world->Renew(_body);
    }
}

void Obstacle::OnDestroy() {
    if (_world != nullptr) {
        _world->Destroy(_body);
        // With the pointer cleared, a later OnDisable or OnDestroy leaves the destroyed body
        // alone.
        _world = nullptr;
    }
}

} // namespace Game
