#pragma once

#include "Game/Collectibles/SparkTheme.h"
#include "Game/Collectibles/TrailTheme.h"
#include "Game/FieldLight.h"
#include "Game/FieldRenderer.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Scene/Component.h"

#include <memory>
#include <vector>

namespace Platform {
class Scene;
}

namespace Game {

class Ball;
class GameState;

// The field camera: renders the field into a square texture that the main screen's field image shows, and drives
// the field's light, whose colour follows the level theme's main gradient by the share of hit points left and
// whose intensity rises while the speed-up is held. It also gives every spark the trail of the active trail theme.
class CameraController : public Platform::Component {
public:
    // The one camera; null without one.
    static CameraController* Instance;

    // The world square the texture shows: the field (half size 2.8) and a thin margin around its walls.
    static constexpr float ViewHalfSize = 2.9f;
    // The light moves this share of the way to its target colour per frame.
    static constexpr float LightDriftPerFrame = 0.001f;

    // Makes the "FieldView" object with the battery saver, the field's visual effects and the camera, in that
    // order, under parent (nullptr: a root).
    static CameraController& Create(Platform::Scene& scene, Platform::GameObject* parent = nullptr);

    CameraController();
    ~CameraController() override;

    // Resting and speed-up intensities with the background glow on and off; the scene may set others.
    float _boostLightMinOn = 0.3f;
    float _boostLightMaxOn = 0.7f;
    float _boostLightMinOff = 0.15f;
    float _boostLightMaxOff = 0.2f;

    // Picks the intensity pair of the glow setting and sets the light to its resting intensity.
    void SetBackgroundGlow(bool isOn);
    // The light's target colour from the running level's share of hit points left.
    void UpdateLightColor();
    // The speed-up pressed (or the automatic speed-up started) and released.
    void BoostLightOn();
    void BoostLightOff();

    const FieldLight& Light() const { return *_light; }
    Platform::ColorF LightTargetColor() const { return _lightTargetColor; }
    float BoostLightMin() const { return _boostLightMin; }
    float BoostLightMax() const { return _boostLightMax; }
    // The field texture; 0 until the first painted frame made it.
    Platform::RenderTargetId RenderTexture() const { return _renderTexture; }
    int TextureSize() const { return _textureSize; }

    // The render pass: makes the texture on its first call (screen width square), points the field image at it,
    // and draws the field into it. The renderer must outlive the camera, which frees the texture when destroyed.
    void RenderField(Platform::Renderer& renderer);
    // What the field texture shows, for the renderer and for tests.
    FieldRenderer& GetFieldRenderer() { return _fieldRenderer; }

    // The trail theme and spark theme the account has active (the default when it names none that exists).
    const Collectibles::TrailTheme& CurrentTrailTheme() const;
    const Collectibles::SparkTheme& CurrentSparkTheme() const;
    // Gives every spark on the field a trail when it has none; the frame update calls it.
    void AttachTrails();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState& state);
    void OnActiveTrailThemeChanged();
    void OnActiveSparkThemeChanged();
    void AttachTrail(Ball& ball, bool reapply);
    void ShowOnFieldImage();
    void TweenIntensity(float to, float seconds);

    std::shared_ptr<FieldLight> _light = std::make_shared<FieldLight>();
    float _boostLightMin = 0.3f;
    float _boostLightMax = 0.7f;
    Platform::ColorF _lightTargetColor{1.0f, 1.0f, 1.0f, 1.0f};
    // 0 until the first painted frame read the screen width.
    int _screenWidth = 0;
    int _textureSize = 0;
    Platform::RenderTargetId _renderTexture = 0;
    Platform::Renderer* _textureOwner = nullptr;
    bool _shownOnFieldImage = false;
    Platform::RenderPasses::PassId _pass = 0;
    bool _subscribedToState = false;
    FieldRenderer _fieldRenderer;
    std::vector<Collectibles::TrailTheme> _trailThemes;
    std::vector<Collectibles::SparkTheme> _sparkThemes;
};

} // namespace Game
