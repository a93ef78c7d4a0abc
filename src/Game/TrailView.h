#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Render/ParticleSystem.h"
#include "Platform/Render/TrailRibbon.h"
#include "Platform/Scene/Component.h"

#include <memory>

namespace Game {

namespace Collectibles {
class TrailTheme;
struct TrailView;
} // namespace Collectibles

class Ball;

// The trail of one spark, on a child object of the spark: a ribbon over the positions it passed and a thin stream
// of particles, both following it every frame. It takes the spark's colour unless its theme keeps its own, bursts
// on hits when the theme asks for it, and stays dark while the battery saver is on.
class TrailView : public Platform::Component {
public:
    // Particles of the burst on a hit, and their size over the largest start size.
    static constexpr int DamageBurstCount = 4;
    static constexpr float DamageBurstSizeFactor = 1.5f;
    static constexpr float ParticleAlpha = 0.45f;
    // A move of the spark further than this beyond what its speed explains is a jump, not a flight.
    static constexpr float TeleportDistance = 0.5f;
    static constexpr float RibbonVertexSpacing = 0.07f;

    TrailView();
    ~TrailView() override;

    // The look of the theme's trail: ribbon width, time and colours, and particles to match.
    void Configure(const Collectibles::TrailView& view);
    // The spark's colour, unless the spark is special (level -1) or the theme keeps its own colours.
    void SetColor(const Collectibles::TrailTheme& trailTheme, int sparkLevel, Platform::ColorF color);
    // The spark started or is shown again.
    void OnStart();
    // The spark begins to vanish (merge or disappearance).
    void OnDisappear();
    // The spark broke through an obstacle (the spark calls it).
    void OnDamage();
    void OnBatterySaverChanged(bool isOn);

    Platform::ParticleSystem* ParticleSystem() const { return _particleSystem.get(); }
    Platform::TrailRibbon* TrailRenderer() const { return _trailRenderer.get(); }
    bool DoBoostOnDamage() const { return _doBoostOnDamage; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    const Ball* Spark() const;

    std::unique_ptr<Platform::ParticleSystem> _particleSystem;
    std::unique_ptr<Platform::TrailRibbon> _trailRenderer;
    bool _doBoostOnDamage = false;
    bool _disappeared = false;
    Platform::Vec2 _lastPosition;
};

} // namespace Game
