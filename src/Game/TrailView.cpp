/*
 * Draws a spark's trail from two parts, a ribbon and a particle stream, and switches both
 * together. Configure sets the theme's look and SetColor may then tint it, so they have to run in
 * that order. OnStart and OnDisappear turn emission on and off, with the battery saver able to
 * hold it off. Update reads the parent ball's position each frame, cuts the ribbon when the ball
 * has jumped, and moves both parts along.
 */
#include "Game/TrailView.h"

#include "EventBus.h"
#include "Game/Ball.h"
#include "Game/BatterySaverController.h"
#include "Game/Collectibles/TrailTheme.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"

#include <algorithm>
#include <cmath>

namespace Game {

namespace {

constexpr int ColorSamples = 8;

Platform::ParticleSystem::Settings StreamLook() {
    Platform::ParticleSystem::Settings look;
    look.Looping = true;
    // At 10 a second and at most 0.45 seconds of life, about 4 or 5 stream particles are alive at
    // once, which leaves room below the cap of 24 for hit bursts.
    look.RateOverTime = 10.0f;
    look.StartLifetimeMin = 0.25f;
    look.StartLifetimeMax = 0.45f;
    look.StartSizeMin = 0.05f;
    look.StartSizeMax = 0.09f;
    look.StartSpeedMin = 0.05f;
    look.StartSpeedMax = 0.3f;
    look.StartColor = {1.0f, 1.0f, 1.0f, TrailView::ParticleAlpha};
    look.EndSizeFactor = 0.2f;
    look.MaxParticles = 24;
    return look;
}

} // namespace

TrailView::TrailView()
    : _particleSystem(std::make_unique<Platform::ParticleSystem>(StreamLook())),
      _trailRenderer(std::make_unique<Platform::TrailRibbon>()) {}

TrailView::~TrailView() = default;

void TrailView::Awake() {
    EventBus::OnBatterySaverChanged.Add(this, &TrailView::OnBatterySaverChanged);
}

void TrailView::OnDestroy() {
    // Mirrors Awake, so the bus does not call a destroyed trail.
    EventBus::OnBatterySaverChanged.Remove(this, &TrailView::OnBatterySaverChanged);
}

void TrailView::OnEnable() {
    OnStart();
}

void TrailView::Configure(const Collectibles::TrailView& view) {
    _trailRenderer->Width = view.Width;
    // Coarse enough that a ribbon stays a few dozen triangles at the sparks' speeds.
    _trailRenderer->MinVertexDistance = RibbonVertexSpacing;
    _trailRenderer->TimeSeconds = view.TimeSeconds;
    _trailRenderer->Colors.clear();
    // Dividing by ColorSamples - 1 includes both ends of the gradient: the samples lie at 0, 1/7
    // and so on up to 1.
    for (int i = 0; i < ColorSamples; ++i) {
        _trailRenderer->Colors.push_back(
            view.Colors.Evaluate(static_cast<float>(i) / static_cast<float>(ColorSamples - 1)));
    }
    // A ribbon 0.1 wide gets particles between 0.05 and 0.09.
    _particleSystem->Main.StartSizeMin = view.Width * 0.5f;
    _particleSystem->Main.StartSizeMax = view.Width * 0.9f;
}

void TrailView::SetColor(const Collectibles::TrailTheme& trailTheme, int sparkLevel, Platform::ColorF color) {
    if (sparkLevel == -1 || trailTheme.IgnoreSparkColor) {
        return;
    }
    _doBoostOnDamage = trailTheme.BoostOnDamage;
    if (_particleSystem != nullptr) {
        _particleSystem->Main.StartColor = {color.r, color.g, color.b, ParticleAlpha};
    }
    if (_trailRenderer != nullptr) {
        // Replaces the samples from Configure with a fade from the opaque spark colour to full
        // transparency.
        _trailRenderer->Colors.assign({{color.r, color.g, color.b, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    }
}

void TrailView::OnStart() {
    _disappeared = false;
    const bool saving = BatterySaverController::IsSaving();
    if (_particleSystem != nullptr) {
        if (saving) {
            _particleSystem->Stop();
        } else {
            _particleSystem->Play();
        }
    }
    if (_trailRenderer != nullptr) {
        // Old points go before emission resumes, or the ribbon would link the place where the
        // spark vanished to the place where it reappears.
        if (!saving) {
            _trailRenderer->Clear();
        }
        _trailRenderer->Emitting = !saving;
    }
}

void TrailView::OnDisappear() {
    _disappeared = true;
    if (_particleSystem != nullptr) {
        _particleSystem->Stop();
    }
    if (_trailRenderer != nullptr) {
        _trailRenderer->Emitting = false;
    }
}

void TrailView::OnDamage() {
    if (!_doBoostOnDamage || BatterySaverController::IsSaving() || _particleSystem == nullptr) {
        return;
    }
    // Scales with the configured width: a largest start size of 0.09 gives burst particles of
    // 0.135.
    _particleSystem->Emit(DamageBurstCount, DamageBurstSizeFactor * _particleSystem->Main.StartSizeMax);
}

void TrailView::OnBatterySaverChanged(bool isOn) {
    // Applies the switch to trails that already exist; OnStart asks the controller itself for
    // those started later.
    if (isOn) {
        if (_particleSystem != nullptr) {
            _particleSystem->Stop();
        }
        if (_trailRenderer != nullptr) {
            _trailRenderer->Emitting = false;
        }
        return;
    }
    if (_particleSystem != nullptr) {
        _particleSystem->Play();
    }
    if (_trailRenderer != nullptr) {
        _trailRenderer->Emitting = true;
    }
}

// Looked up through the parent at each call; null without a parent or when the parent carries no
// Ball.
const Ball* TrailView::Spark() const {
    const Platform::GameObject* parent = GetGameObject().Parent();
    return parent != nullptr ? parent->GetComponent<Ball>() : nullptr;
}

void TrailView::Update() {
    const Ball* spark = Spark();
    if (spark == nullptr) {
        return;
    }
    const Platform::Vec2 position = spark->Position();
    if (_trailRenderer != nullptr) {
        // A spark moved back to the start cell jumps there: the ribbon must not draw a line across the field.
        const Platform::Vec2 step = position - _lastPosition;
        const Platform::Vec2 v = spark->Velocity();
        // The allowed step grows with speed: at speed 4 and a frame of 0.02 seconds it is 0.5 + 2
        // * 4 * 0.02 = 0.66. Doubling the travel leaves slack for uneven frames.
        const float reach = TeleportDistance + 2.0f * std::sqrt(v.x * v.x + v.y * v.y) * Platform::Time::DeltaTime();
        if (step.x * step.x + step.y * step.y > reach * reach) {
            _trailRenderer->Clear();
        }
        // Follows after a possible Clear, so a cut ribbon restarts at the new position.
        _trailRenderer->Follow(position, Platform::Time::GameTime());
    }
    _lastPosition = position;
    if (_particleSystem != nullptr) {
        _particleSystem->SetPosition(position);
        _particleSystem->Update(Platform::Time::DeltaTime());
    }
}

} // namespace Game
