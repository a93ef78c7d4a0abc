#pragma once

#include "Platform/Scene/Ref.h"
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class UiParticleSystem;
}

namespace UI::ResetCeremony {

// Glowing motes rising from the bottom of the screen.
class ResetAnimParticlesOne final : public ResetCeremonyAnimation {
public:
    // The animation stretched over parent, inactive until it plays.
    static ResetAnimParticlesOne& Create(Platform::GameObject& parent);

    void Play() override;
    void Stop() override;

    Platform::Ui::UiParticleSystem* ParticleSystem() const;

private:
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
};

} // namespace UI::ResetCeremony
