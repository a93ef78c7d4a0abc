/*
 * Runs one spark: its flight in the physics world, its look, and the animations with which it
 * merges or vanishes. Setup must come first, since it stores the field and creates the body that
 * the motion methods use. In flight, UpdateBallSpeeds sets speed and heading and records
 * LastVelocity, which OnDamage restores after certain kills so that the spark flies on. Merge and
 * Disappear switch the body off, animate _scale and _spriteColor with tweens and report the end
 * through a callback.
 */
#include "Game/Ball.h"

#include "Game/Balancing.h"
#include "Game/BaseSpecialSpark.h"
#include "Game/BoostController.h"
#include "Game/Calculate.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/TrailView.h"
#include "Game/UpgradeController.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Tweens.h"
#include "Service/TimeController.h"

#include <cmath>
#include <utility>

namespace Game {

// Computed at each call, so an upgrade that changes the factor affects flights started later, not
// those under way.
float Ball::MERGE_FLY_TO_TARGET_DURATION() {
    return MERGE_FLY_TO_TARGET_DURATION_BASE * UpgradeController::Current().MergeDurationFactor;
}

namespace {

float LengthSquared(Platform::Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

// A vector of length 1e-5 or less has no direction and becomes zero.
Platform::Vec2 Normalised(Platform::Vec2 v) {
    const float length = std::sqrt(LengthSquared(v));
    if (length <= 1e-5f) {
        return {};
    }
    return {v.x / length, v.y / length};
}

float Now() {
    return Service::TimeController::Instance().GetTime();
}

// Pale motes that drift off the ghost and fade, a thin haze around it as it flies.
Platform::ParticleSystem::Settings GhostParticleLook() {
    Platform::ParticleSystem::Settings look;
    look.Looping = true;
    look.RateOverTime = 24.0f;
    look.StartLifetimeMin = 0.4f;
    look.StartLifetimeMax = 0.9f;
    look.StartSizeMin = 0.06f;
    look.StartSizeMax = 0.14f;
    look.StartSpeedMin = 0.05f;
    look.StartSpeedMax = 0.35f;
    look.StartColor = {0.8f, 0.9f, 1.0f, 0.55f};
    look.EndSizeFactor = 1.8f;
    look.Drag = 1.5f;
    look.MaxParticles = 48;
    return look;
}

} // namespace

Ball::~Ball() = default;

void Ball::Setup(FieldController& field, const Template& values) {
    _field = &field;
    _template = values;
    _spriteColor = values.DefaultColor;
    _body = field.World().CreateMover(field.BallStartPosition(), values.Radius, this);
    if (values.GhostParticles) {
        _ghostParticles = std::make_unique<Platform::ParticleSystem>(GhostParticleLook());
    }
}

// Resets the state left by an earlier use. It does not touch the body, so position, velocity and
// simulation are the caller's concern.
void Ball::Initialize(int level, Game::SpecialSparkType type, bool /*isFromObjectPool*/) {
    // Themes are applied by the renderer's theme controllers; a spark keeps its template's look here.
    _isDisappearing = false;
    _isMerging = false;
    _removalPending = false;
    _isFlashing = false;
    _specialSparkType = type;
    _mergeLevel = level;
    _scale = 1.0f;
    _spriteColor = _template.DefaultColor;
}

Platform::Vec2 Ball::Position() const {
    return _field->World().Position(_body);
}

Platform::Vec2 Ball::Velocity() const {
    return _field->World().Velocity(_body);
}

void Ball::SetVelocity(Platform::Vec2 velocity) {
    _field->World().SetVelocity(_body, velocity);
}

void Ball::SetSimulated(bool simulated) {
    _field->World().SetEnabled(_body, simulated);
}

bool Ball::IsSimulated() const {
    return _field->World().IsEnabled(_body);
}

// A vector without direction leaves _up as it was, so a spark that stops keeps its last heading.
void Ball::TurnAlong(Platform::Vec2 v) {
    const Platform::Vec2 direction = Normalised(v);
    if (LengthSquared(direction) > 0.0f) {
        _up = direction;
    }
}

std::weak_ptr<const void> Ball::Anchor() const {
    return weak_from_this();
}

void Ball::Start() {
    const float x = Platform::SharedRandom::Value();
    const float y = Platform::SharedRandom::Value();
    // Shifting both values by 0.5 lets the launch go to any side. The vector is normalised below,
    // so the strength of the impulse depends on Force alone.
    Platform::Vec2 direction{x - 0.5f, y - 0.5f};
    const auto& state = GameState::Instance;
    // The first level of a new game always launches the same way.
    if (state != nullptr && state->CurrentLevel == 1 && state->NumAscensions == 0) {
        direction = {-1.0f, 0.5f};
    }
    _field->World().ApplyImpulse(_body, Normalised(direction) * _template.Force);
    _lastDamageTime = Now();
    if (_ghostParticles != nullptr) {
        _ghostParticles->SetPosition(Position());
        _ghostParticles->Play();
    }
}

void Ball::Update() {
    if (_ghostParticles != nullptr) {
        _ghostParticles->SetPosition(Position());
        _ghostParticles->Update(Platform::Time::DeltaTime());
    }
    if (!_isFlashing) {
        return;
    }
    const float t = static_cast<float>((Platform::Time::GameTime() - _flashStart) / FlashDuration);
    if (t >= 1.0f) {
        _isFlashing = false;
        _spriteColor = _template.DefaultColor;
        return;
    }
    const Platform::ColorF& from = _template.FlashColor;
    const Platform::ColorF& to = _template.DefaultColor;
    // The colour runs linearly from FlashColor to DefaultColor. The lower bound on t keeps it from
    // running past FlashColor should the clock read earlier than _flashStart.
    _spriteColor = from + (to - from) * std::max(t, 0.0f);
}

// Works in a fixed order: pick a new heading if one is due, apply the bash speed or the damping,
// then enforce the minimum speed. Spawner sparks are left out and keep the velocity they have.
void Ball::UpdateBallSpeeds(float now) {
    if (_specialSparkType == SpecialSparkType::Spawner) {
        return;
    }
    Platform::PhysicsWorld& world = _field->World();
    Platform::Vec2 v = world.Velocity(_body);
    const float c = LengthSquared(v);
    // Below a speed of 0.1 the heading is replaced by a random one. c keeps the squared speed from
    // before, and the bash test further down relies on that measured value.
    if (c < 0.01f) {
        const float x = Platform::SharedRandom::Value();
        const float y = Platform::SharedRandom::Value();
        v = {x - 0.5f, y - 0.5f};
    }
    const Skills::SkillEffects& s = Skills::SkillEffectController::Current().GetSkillEffects(_mergeLevel);
    const UpgradeController& upgrades = UpgradeController::Current();
    const BoostController& boosts = BoostController::Current();

    if (!_field->IsPaused()) {
        // Upgrades and skills shorten the wait: with reductions of 1 and 0.5 seconds, a spark
        // re-aims after 4.5 seconds without a hit instead of 6.
        const double wait = static_cast<double>(Balancing::Instance().SecondsToStartTargetingObstacle) -
                            static_cast<double>(upgrades.TimeToTargetingReduction) - s.TimeToTargetingReduction;
        bool reaim = static_cast<double>(now) - wait > static_cast<double>(_lastDamageTime);
        if (!reaim && _field->IsSuddenDeath() && _lastDamageTime < now - Calculate::SuddenDeathTargetingInterval()) {
            reaim = true;
        }
        if (!reaim && _isMarkedToTargetRandomObstacle) {
            reaim = true;
        }
        if (reaim) {
            // The mark is used up even if no target is found. It survives a paused field, because
            // this block is skipped then.
            _isMarkedToTargetRandomObstacle = false;
            Platform::Vec2 target;
            if (_field->IsSuddenDeath()) {
                const float ox =
                    Platform::SharedRandom::Range(-SUDDEN_DEATH_TARGETING_RANGE, SUDDEN_DEATH_TARGETING_RANGE);
                const float oy =
                    Platform::SharedRandom::Range(-SUDDEN_DEATH_TARGETING_RANGE, SUDDEN_DEATH_TARGETING_RANGE);
                target = _field->GetSuddenDeathTargetPosition() + Platform::Vec2{ox, oy};
            } else {
                target = _field->GetRandomObstaclePosition();
            }
            // NoTarget is a sentinel position, compared by squared distance rather than exact
            // equality. Without a target _lastDamageTime stays unchanged, so a spark whose wait
            // has run out tries again on the next call.
            if (LengthSquared(target - FieldController::NoTarget) >= 1e-10f) {
                const Platform::Vec2 direction = Normalised(target - world.Position(_body));
                _lastDamageTime = now;
                // Only the heading changes here; the speed carries over.
                v = direction * std::sqrt(LengthSquared(v));
            }
        }
    }

    const float factors = s.BallSpeed * boosts.BallSpeed;
    if (_bash) {
        const float h = _template.MaxSpeed * upgrades.BallSpeedMax * factors;
        // A bash lifts a slower spark straight to the maximum h. A spark already above h is not
        // cut back at once but loses 2 percent per call.
        if (c <= h * h) {
            v = Normalised(v) * h;
        } else {
            v = v * 0.98f;
        }
    } else {
        // The damping applies per call, not per second: a speed of 10 becomes 9.8, and about half
        // is left after 35 calls. A different call rate would change how quickly sparks slow down.
        v = v * 0.98f;
    }
    const float l = _template.Speed * upgrades.BallSpeedMin * factors;
    // This comes after the damping so that a moving spark never settles below l.
    if (LengthSquared(v) < l * l) {
        v = Normalised(v) * l;
    }
    // A bash lasts for one call and has to be requested again for the next.
    _bash = false;
    world.SetVelocity(_body, v);
    // Kept from before the next physics step, so OnDamage still has the velocity the spark had
    // before it bounced.
    LastVelocity = v;
    TurnAlong(v);
}

void Ball::OnDamage(Obstacle& damagedObstacle, Platform::Vec2 contact, bool isKill) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    const Skills::SkillEffects& s = Skills::SkillEffectController::Current().GetSkillEffects(_mergeLevel);
    // An ordinary level 0 spark bounces off even the obstacle it destroys, unless its skill looks
    // for a new target on a kill. Special sparks and those of higher levels break through.
    const bool continuing =
        isKill && (s.LookForTargetOnKill || _specialSparkType != SpecialSparkType::None || _mergeLevel > 0);
    // A hit restarts the wait for re-aiming, whether or not it was a kill.
    _lastDamageTime = Now();

    _spriteColor = _template.FlashColor;
    _isFlashing = !_isMerging && !_isDisappearing;
    _flashStart = Platform::Time::GameTime();

    if (_behaviour != nullptr) {
        _behaviour->OnDamage(damagedObstacle, contact, isKill);
    }
    if (!continuing) {
        return;
    }
    if (LengthSquared(LastVelocity) > 0.0f) {
        // The solver has bounced the spark off the obstacle it destroyed: it flies on through its place instead.
        _field->World().SetVelocity(_body, LastVelocity);
        if (s.LookForTargetOnKill) {
            // The next UpdateBallSpeeds on a field that is not paused acts on this mark, without
            // waiting for the timer.
            _isMarkedToTargetRandomObstacle = true;
        }
    }
    // The trail bursts as the spark breaks through.
    if (TrailView* trail = Trail()) {
        trail->OnDamage();
    }
}

TrailView* Ball::Trail() const {
    for (const auto& child : GetGameObject().Children()) {
        if (auto* trail = child->GetComponent<TrailView>(); trail != nullptr && !child->IsDestroyed()) {
            return trail;
        }
    }
    return nullptr;
}

void Ball::SetPosition(Platform::Vec2 position) {
    // The earlier state is remembered because a paused or merging spark must not start moving just
    // by being placed. The behaviour is told twice: while the body is still off, and again once
    // its state is restored.
    const bool simulated = IsSimulated();
    SetSimulated(false);
    _field->World().SetPosition(_body, position);
    if (_behaviour != nullptr) {
        _behaviour->SetPosition(position);
    }
    SetSimulated(simulated);
    if (_behaviour != nullptr) {
        _behaviour->PostSetPosition(position);
    }
}

void Ball::SetDirection(Platform::Vec2 direction) {
    // Uses the template's plain speed; the next UpdateBallSpeeds raises it if upgrades or boosts
    // demand a higher minimum.
    const Platform::Vec2 velocity = Normalised(direction) * _template.Speed;
    _field->World().SetVelocity(_body, velocity);
    TurnAlong(direction);
}

void Ball::OnPause() {
    SetSimulated(false);
}

void Ball::OnUnpause() {
    // A spark in its merge flight, vanishing or held by its drill stays still until that is over.
    const bool controlled = _behaviour != nullptr && _behaviour->IsControllingMotion();
    if (!_isMerging && !_isDisappearing && !controlled) {
        SetSimulated(true);
    }
    // Time spent paused must not count as time without a hit, or many sparks could re-aim at once
    // on resuming.
    _lastDamageTime = Now();
}

// Runs in two stages: the spark flies to the start position, then fades and grows after a delay
// that rises with counter. The callback comes when the growth ends, so with several sparks the
// highest counter normally reports last.
void Ball::Merge(Platform::Vec2 ballStartPosition, int /*level*/, int counter, MergeCallback callback) {
    _isMerging = true;
    // A running flash would let Update overwrite _spriteColor, and with it the alpha that the fade
    // animates.
    _isFlashing = false;
    SetSimulated(false);
    const Platform::ColorF rememberedColor = _spriteColor;
    const float rememberedScale = _scale;
    const float delay = static_cast<float>(counter) * MERGE_DELAY_PER_BALL;
    _mergeCallback = std::move(callback);
    auto alive = [this] { return !IsDestroyed(); };

    // With SetRelative the end value is an offset: from (3, 1) to (0, -4) it is (-3, -5). The
    // setter moves the body directly, which works because its simulation is off.
    Platform::Tweens::To<Platform::Vec2>([this] { return Position(); },
                                         [this](Platform::Vec2 p) { _field->World().SetPosition(_body, p); },
                                         ballStartPosition - Position(), MERGE_FLY_TO_TARGET_DURATION())
        .SetRelative()
        .SetEase(Platform::Ease::InCirc)
        .SetTarget(Anchor(), alive)
        .OnComplete([this, rememberedColor, rememberedScale, delay, counter, alive] {
            _spriteColor = rememberedColor;
            Platform::Tweens::To<float>([this] { return _spriteColor.a; }, [this](float a) { _spriteColor.a = a; },
                                        0.0f, MERGE_DISAPPEAR_DURATION)
                .SetDelay(delay)
                .SetTarget(Anchor(), alive);
            // Has the same delay and duration as the fade, so one completion handler is enough for
            // both.
            Platform::Tweens::To<float>([this] { return _scale; }, [this](float s) { _scale = s; },
                                        10.0f * rememberedScale, MERGE_DISAPPEAR_DURATION)
                .SetDelay(delay)
                .SetTarget(Anchor(), alive)
                .OnComplete([this, counter] {
                    // The local copy keeps the function alive while it runs, even if the receiver
                    // reuses this spark and _mergeCallback is replaced.
                    const MergeCallback done = _mergeCallback;
                    if (done) {
                        done(*this, true, counter);
                    }
                });
        });
}

void Ball::Disappear(RemoveCallback removeCallback) {
    // A second call during a disappearance is ignored and its callback dropped, so one
    // disappearance does not report twice.
    if (_isDisappearing || IsDestroyed() || !GetGameObject().ActiveInHierarchy() || !IsEnabled()) {
        return;
    }
    _isDisappearing = true;
    _isFlashing = false;
    SetSimulated(false);
    if (TrailView* trail = Trail()) {
        trail->OnDisappear();
    }
    if (_ghostParticles != nullptr) {
        _ghostParticles->Stop();
    }
    const bool projectile = _specialSparkType == SpecialSparkType::SpawnerProjectile;
    const float duration = projectile ? SPAWNER_PROJECTILE_DISAPPEAR_DURATION : GHOST_DISAPPEAR_DURATION;
    // A projectile shrinks to a quarter of full size, while other sparks swell to five times that
    // size as they fade.
    const float endScale = projectile ? 0.25f : 5.0f;
    auto alive = [this] { return !IsDestroyed(); };
    Platform::Tweens::To<float>([this] { return _scale; }, [this](float s) { _scale = s; }, endScale, duration)
        .SetTarget(Anchor(), alive);
    Platform::Tweens::To<float>([this] { return _spriteColor.a; }, [this](float a) { _spriteColor.a = a; }, 0.0f,
                                duration)
        .SetEase(Platform::Ease::OutQuart)
        .SetTarget(Anchor(), alive);
    if (!_removalPending) {
        _removalPending = true;
        // The extra 0.05 seconds let both tweens finish before the receiver removes or reuses the
        // spark.
        StartRoutine(DelayedRemove(std::move(removeCallback), static_cast<double>(duration) + 0.05));
    }
}

Platform::Routine Ball::DelayedRemove(RemoveCallback removeCallback, double destroyDelay) {
    co_await Platform::WaitSeconds(destroyDelay);
    // Cleared before the callback, which may hand the spark straight to a new use.
    _removalPending = false;
    if (removeCallback) {
        removeCallback(*this, _specialSparkType);
    }
}

void Ball::OnDisable() {
    // _field is null until Setup has run, and there is no body to switch off before that.
    if (_field != nullptr) {
        SetSimulated(false);
    }
    // Only the hit flash ends: a merge flight or a disappearance goes on, so its callback still comes.
    _isFlashing = false;
    // Timed routines stop with their owner's disabling; a later Disappear must be able to schedule a new one.
    _removalPending = false;
}

void Ball::OnDestroy() {
    // The tweens go first, because a merge flight's setter still writes to the body destroyed
    // below.
    Platform::Tweens::KillAll(Anchor());
    if (_field != nullptr) {
        _field->World().Destroy(_body);
    }
}

} // namespace Game
