/*
 * Paints the playing field into one square texture, steers the light on it and gives the sparks
 * their trails. Awake loads the themes and subscribes to the event bus; Start snaps the light to
 * its colour and registers RenderField as a render pass, which makes the texture on its first
 * call. A level or state change only sets a new target colour, and Update lets the light drift
 * towards it while attaching trails to new sparks. OnDestroy undoes the subscriptions and the
 * pass, then takes the texture off display before freeing it.
 */
#include "Game/CameraController.h"

#include "EventBus.h"
#include "Game/Ball.h"
#include "Game/BatterySaverController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/FieldController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/SpecialSparkController.h"
#include "Game/TrailView.h"
#include "Platform/Render/WorldView.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/RawImage.h"

#include <algorithm>
#include <cmath>

namespace Game {

CameraController* CameraController::Instance = nullptr;

namespace {

// The trails of special sparks, which no trail theme gives: ghost, drill and spawner projectile (the spawner has
// none).
const Collectibles::TrailView* SpecialTrail(SpecialSparkType type) {
    // Built on first use and kept until the program ends, so the returned address stays valid
    // after the call.
    static const Collectibles::TrailView ghost{
        0.14f, 0.45f, Collectibles::Gradient({{0.0f, {0.85f, 0.9f, 1.0f, 1.0f}}}, {{0.0f, 0.6f}, {1.0f, 0.0f}})};
    static const Collectibles::TrailView drill{
        0.12f, 0.3f, Collectibles::Gradient({{0.0f, {1.0f, 0.7f, 0.3f, 1.0f}}}, {{0.0f, 0.8f}, {1.0f, 0.0f}})};
    static const Collectibles::TrailView projectile{
        0.05f, 0.15f, Collectibles::Gradient({{0.0f, {1.0f, 1.0f, 0.8f, 1.0f}}}, {{0.0f, 0.7f}, {1.0f, 0.0f}})};
    switch (type) {
    case SpecialSparkType::Ghost:
        return &ghost;
    case SpecialSparkType::Drill:
        return &drill;
    case SpecialSparkType::SpawnerProjectile:
        return &projectile;
    default:
        return nullptr;
    }
}

// A trail is a component on a child object of the spark, not on the spark itself, so the direct
// children are searched. Null means that AttachTrail still has one to make.
TrailView* TrailOf(const Ball& ball) {
    for (const auto& child : ball.GetGameObject().Children()) {
        if (auto* trail = child->GetComponent<TrailView>()) {
            return trail;
        }
    }
    return nullptr;
}

} // namespace

CameraController& CameraController::Create(Platform::Scene& scene, Platform::GameObject* parent) {
    CameraController* camera = nullptr;
    // The callback has run by the time Instantiate returns, so camera is set when it is
    // dereferenced below.
    scene.Instantiate("FieldView", parent, [&](Platform::GameObject& object) {
        object.AddComponent<BatterySaverController>();
        object.AddComponent<FieldVisualEffectController>();
        camera = &object.AddComponent<CameraController>();
    });
    return *camera;
}

CameraController::CameraController() = default;

CameraController::~CameraController() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void CameraController::Awake() {
    EventBus::OnStartBashing.Add(this, &CameraController::BoostLightOn);
    EventBus::OnStopBashing.Add(this, &CameraController::BoostLightOff);
    EventBus::OnActiveTrailThemeChanged.Add(this, &CameraController::OnActiveTrailThemeChanged);
    EventBus::OnActiveSparkThemeChanged.Add(this, &CameraController::OnActiveSparkThemeChanged);
    _trailThemes = Collectibles::TrailTheme::Load();
    _sparkThemes = Collectibles::SparkTheme::Load();
    // Needs the themes loaded above: without a SparkThemeController the choice is made from
    // _sparkThemes, and an empty list would give the built-in theme.
    _fieldRenderer.SetSparkTheme(CurrentSparkTheme());
    SetBackgroundGlow(Settings::SettingsController::IsOn(Settings::SettingsKey::BackgroundGlow));
}

void CameraController::Start() {
    // Whatever the glow setting: the setting's own resting level applies after the first speed-up release.
    _light->Intensity = _boostLightMinOn;
    EventBus::OnGameStateChanged.Add(this, &CameraController::OnGameStateChanged);
    EventBus::OnLevelStarted.Add(this, &CameraController::UpdateLightColor);
    _subscribedToState = true;
    UpdateLightColor();
    // Jumps to the target once, because at a thousandth of the way per frame the light would take
    // hundreds of frames to show the level's colour.
    _light->Color = _lightTargetColor;
    _pass = Platform::RenderPasses::Add([this](Platform::Renderer& renderer) { RenderField(renderer); });
}

void CameraController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
    EventBus::OnStartBashing.Remove(this, &CameraController::BoostLightOn);
    EventBus::OnStopBashing.Remove(this, &CameraController::BoostLightOff);
    EventBus::OnActiveTrailThemeChanged.Remove(this, &CameraController::OnActiveTrailThemeChanged);
    EventBus::OnActiveSparkThemeChanged.Remove(this, &CameraController::OnActiveSparkThemeChanged);
    // These two subscriptions are made in Start, not in Awake, so they are removed only if Start
    // has run.
    if (_subscribedToState) {
        EventBus::OnGameStateChanged.Remove(this, &CameraController::OnGameStateChanged);
        EventBus::OnLevelStarted.Remove(this, &CameraController::UpdateLightColor);
    }
    Platform::Tweens::KillAll(_light);
    if (_pass != 0) {
        Platform::RenderPasses::Remove(_pass);
    }
    // Whatever displays the texture must let go of its id before the target is destroyed below.
    // The field picture is cleared only while it is this camera's own.
    if (Platform::RenderPasses::FieldPicture() == _renderTexture) {
        Platform::RenderPasses::SetFieldPicture(0);
    }
    if (Game::PresentationPort::Instance != nullptr && _shownOnFieldImage) {
        if (Platform::Ui::RawImage* image = Game::PresentationPort::Instance->FieldImage()) {
            image->target = 0;
        }
    }
    if (_textureOwner != nullptr) {
        _fieldRenderer.ReleaseTargets(*_textureOwner);
        if (_renderTexture != 0) {
            _textureOwner->DestroyTarget(_renderTexture);
        }
    }
}

void CameraController::SetBackgroundGlow(bool isOn) {
    _boostLightMin = isOn ? _boostLightMinOn : _boostLightMinOff;
    _boostLightMax = isOn ? _boostLightMaxOn : _boostLightMaxOff;
    _light->Intensity = _boostLightMin;
}

void CameraController::OnGameStateChanged(GameState& /*state*/) {
    UpdateLightColor();
}

// Evaluates the level theme's gradient at the share of hit points left: 250 of 1000 gives 0.25, an
// untouched level 1. Only the target changes here, and without a running state the last one stays.
void CameraController::UpdateLightColor() {
    const GameState* state = GameState::Instance.get();
    if (state == nullptr) {
        return;
    }
    const LevelState& level = state->CurrentLevelState;
    auto f = static_cast<float>(level.CurrentHitpoints() / level.TotalHitpoints);
    // A level with 0 of 0 hit points divides to NaN, which clamp would let through, so it is
    // caught first and counts as full.
    f = std::isnan(f) ? 1.0f : std::clamp(f, 0.0f, 1.0f);
    // A theme without a gradient leaves the light drifting to where it was going.
    const Collectibles::Gradient* main =
        Collectibles::LevelThemeController::Current().GetLevelTheme().GetGradient(0, 0);
    if (main == nullptr) {
        return;
    }
    _lightTargetColor = main->Evaluate(f);
}

void CameraController::Update() {
    // Covers a fixed share of the remaining gap, so the light slows down as it gets near. Half the
    // gap closes in about 693 frames, some 11.5 seconds at 60 frames per second; the pace depends
    // on the frame rate, since no elapsed time enters.
    _light->Color = _light->Color + (_lightTargetColor - _light->Color) * LightDriftPerFrame;
    AttachTrails();
}

void CameraController::TweenIntensity(float to, float seconds) {
    // Without this, an unfinished tween and the new one would both write the intensity.
    Platform::Tweens::KillAll(_light);
    // Written as a negated comparison so that zero, negative and NaN durations all jump to the
    // value. A negative one arises when the light is already past its goal: after Start with the
    // glow off, going from 0.3 to a maximum of 0.2 gives -0.3 seconds.
    if (!(seconds > 0.0f)) {
        _light->Intensity = to;
        return;
    }
    // The tween dies with the light it names, so the raw pointer is never used past it.
    FieldLight* light = _light.get();
    Platform::Tweens::To<float>([light] { return light->Intensity; }, [light](float v) { light->Intensity = v; }, to,
                                seconds)
        .SetTarget(_light);
}

// Three seconds per unit of intensity, measured from where the light is now, so an interrupted
// change is not stretched: 0.3 to 0.7 takes 1.2 seconds, and a release at 0.5 returns to 0.3 in
// 0.6 seconds.
void CameraController::BoostLightOn() {
    TweenIntensity(_boostLightMax, (_boostLightMax - _light->Intensity) * 3.0f);
}

void CameraController::BoostLightOff() {
    TweenIntensity(_boostLightMin, (_light->Intensity - _boostLightMin) * 3.0f);
}

// Falls back step by step: the controller's theme, the loaded theme with the account's id, the one
// with the default id, the first loaded one, and the built-in one when none is loaded. An unknown
// id therefore still gives a theme.
const Collectibles::TrailTheme& CameraController::CurrentTrailTheme() const {
    // The game's trail themes where they are held; the field's own copy in tests without them.
    if (const Collectibles::TrailThemeController* trails = Collectibles::TrailThemeController::Instance) {
        return trails->CurrentTrailTheme();
    }
    const auto& meta = Persistence::MetaState::Instance;
    const std::string_view id = meta != nullptr && !meta->ActiveTrailTheme.empty()
                                    ? std::string_view(meta->ActiveTrailTheme)
                                    : Collectibles::TrailTheme::DefaultId;
    for (const auto& theme : _trailThemes) {
        if (theme.Id == id) {
            return theme;
        }
    }
    for (const auto& theme : _trailThemes) {
        if (theme.Id == Collectibles::TrailTheme::DefaultId) {
            return theme;
        }
    }
    static const Collectibles::TrailTheme builtIn = Collectibles::TrailTheme::BuiltInDefault();
    return _trailThemes.empty() ? builtIn : _trailThemes.front();
}

const Collectibles::SparkTheme& CameraController::CurrentSparkTheme() const {
    if (const Collectibles::SparkThemeController* sparks = Collectibles::SparkThemeController::Instance) {
        return sparks->CurrentSparkTheme();
    }
    const auto& meta = Persistence::MetaState::Instance;
    const std::string_view id = meta != nullptr && !meta->ActiveSparkTheme.empty()
                                    ? std::string_view(meta->ActiveSparkTheme)
                                    : Collectibles::SparkTheme::DefaultId;
    for (const auto& theme : _sparkThemes) {
        if (theme.Id == id) {
            return theme;
        }
    }
    static const Collectibles::SparkTheme builtIn = Collectibles::SparkTheme::BuiltInDefault();
    return _sparkThemes.empty() ? builtIn : _sparkThemes.front();
}

// Without reapply a spark that has a trail is left alone, so the call can be repeated every frame.
// With it the old trail object is destroyed and a new one is made in the current look.
void CameraController::AttachTrail(Ball& ball, bool reapply) {
    TrailView* existing = TrailOf(ball);
    if (existing != nullptr && !reapply) {
        return;
    }
    if (existing != nullptr) {
        existing->GetGameObject().Destroy();
    }
    const Collectibles::TrailTheme& theme = CurrentTrailTheme();
    const Collectibles::TrailView* look = ball.SpecialSparkType() == SpecialSparkType::None
                                              ? theme.GetTrailViewForSparkLevel(ball.MergeLevel())
                                              : SpecialTrail(ball.SpecialSparkType());
    // Checked after the old trail is gone, so a spark with no look for its type or level ends up
    // without a trail.
    if (look == nullptr) {
        return;
    }
    TrailView* trail = nullptr;
    GetGameObject().GetScene().Instantiate("TrailView", &ball.GetGameObject(), [&](Platform::GameObject& object) {
        trail = &object.AddComponent<TrailView>();
        trail->Configure(*look);
        trail->SetColor(theme, ball.SpecialSparkType() == SpecialSparkType::None ? ball.MergeLevel() : -1,
                        ball.FlashColor());
    });
}

// Special sparks are held in a list of their own, hence the second pass. Sparks already destroyed
// but still listed are skipped, so that no new child is hung on them.
void CameraController::AttachTrails() {
    const FieldController* field = FieldController::Instance;
    if (field == nullptr) {
        return;
    }
    for (const auto& ball : field->Balls()) {
        if (!ball->IsDestroyed()) {
            AttachTrail(*ball, false);
        }
    }
    if (const SpecialSparkController* special = field->SpecialSparks()) {
        for (const auto& ball : special->Sparks()) {
            if (!ball->IsDestroyed()) {
                AttachTrail(*ball, false);
            }
        }
    }
}

// Replaces the trails that exist, which AttachTrails would leave in the old theme's look.
void CameraController::OnActiveTrailThemeChanged() {
    const FieldController* field = FieldController::Instance;
    if (field == nullptr) {
        return;
    }
    for (const auto& ball : field->Balls()) {
        if (!ball->IsDestroyed()) {
            AttachTrail(*ball, true);
        }
    }
    if (const SpecialSparkController* special = field->SpecialSparks()) {
        for (const auto& ball : special->Sparks()) {
            if (!ball->IsDestroyed()) {
                AttachTrail(*ball, true);
            }
        }
    }
}

void CameraController::OnActiveSparkThemeChanged() {
    _fieldRenderer.SetSparkTheme(CurrentSparkTheme());
}

// Prefers the main screen's field image and otherwise hands the texture to the render passes.
// RenderField repeats the call each time until the image exists, so the second way serves only
// until then.
void CameraController::ShowOnFieldImage() {
    Platform::Ui::RawImage* image =
        Game::PresentationPort::Instance != nullptr ? Game::PresentationPort::Instance->FieldImage() : nullptr;
    if (image != nullptr) {
        image->color = {1.0f, 1.0f, 1.0f, 1.0f};
        image->target = _renderTexture;
        _shownOnFieldImage = true;
        // The widget shows it now; the screen's own field square stays empty.
        if (Platform::RenderPasses::FieldPicture() == _renderTexture) {
            Platform::RenderPasses::SetFieldPicture(0);
        }
        return;
    }
    Platform::RenderPasses::SetFieldPicture(_renderTexture);
}

void CameraController::RenderField(Platform::Renderer& renderer) {
    if (_renderTexture == 0) {
        // The owner is recorded before the target is created, so an owner without a texture means
        // that creation failed, and it is not tried again.
        if (_textureOwner != nullptr) {
            return;
        }
        _screenWidth = renderer.OutputWidth();
        _textureSize = _screenWidth;
        _textureOwner = &renderer;
        _renderTexture = renderer.CreateTarget(_textureSize, _textureSize);
        if (_renderTexture == 0) {
            return;
        }
        // Every frame starts with the opaque scenery over the whole picture.
        renderer.SetTargetOpaque(_renderTexture);
    }
    if (!_shownOnFieldImage) {
        ShowOnFieldImage();
    }
    if (!renderer.DrawsPixels() || !renderer.SetTarget(_renderTexture)) {
        return;
    }
    // Twice the half size, 5.8 world units, spans the texture: at 1080 pixels that is about 186
    // pixels per unit. The size was read on the first call and does not follow a later change of
    // the output width.
    const Platform::WorldView view{{0.0f, 0.0f}, ViewHalfSize, _textureSize};
    _fieldRenderer.Draw(renderer, view, *_light, FieldController::Instance, FieldVisualEffectController::Instance);
}

} // namespace Game
