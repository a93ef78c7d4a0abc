/*
 * Builds and runs a particle emitter as a ceremony background. Create configures the emitter once
 * and leaves the whole object inactive; Play activates the object and starts the emitter, and Stop
 * halts the emitter without deactivating the object. The emitter is held by a reference that is
 * checked on each use, so both calls tolerate its absence.
 */
#include "UI/ResetCeremony/ResetAnimParticlesOne.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/UiBuild.h"

namespace UI::ResetCeremony {

ResetAnimParticlesOne& ResetAnimParticlesOne::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "ParticlesOne").GetGameObject();
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    // The layer covers the screen, so it must let presses through to the view behind it.
    group.blocksRaycasts = false;
    auto& animation = object.AddComponent<ResetAnimParticlesOne>();
    animation.SetCanvasGroup(&group);

    // The emitter sits below the bottom edge; the motes rise over the whole screen within their lifetime.
    Platform::Ui::RectTransform& emitter = UiBuild::Rect(object, "ParticleSystem", {10.0f, 10.0f}, {0.0f, -1000.0f});
    auto& particles = emitter.GetGameObject().AddComponent<Platform::Ui::UiParticleSystem>();
    particles.raycastTarget = false;
    particles.rate = 24.0f;
    // At 24 motes a second, a lifetime of 9 seconds keeps about 216 alive once the flow is steady.
    particles.lifetime = 9.0f;
    particles.minSpeed = 180.0f;
    particles.maxSpeed = 320.0f;
    particles.startSize = 34.0f;
    particles.endSize = 8.0f;
    particles.direction = 90.0f;
    particles.spread = 32.0f;
    particles.startColor = Platform::Ui::Gradient::Between({1.0f, 0.85f, 0.45f, 0.8f}, {0.6f, 0.8f, 1.0f, 0.8f});
    // White at both ends with alpha falling from 1 to 0, so a mote fades out instead of vanishing
    // abruptly.
    particles.colorOverLife = Platform::Ui::Gradient::Between({1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
    animation._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(particles);

    object.SetActive(false);
    return animation;
}

Platform::Ui::UiParticleSystem* ResetAnimParticlesOne::ParticleSystem() const {
    return _particleSystem.Get();
}

void ResetAnimParticlesOne::Play() {
    GetGameObject().SetActive(true);
    if (Platform::Ui::UiParticleSystem* particles = _particleSystem.Get()) {
        particles->Play();
    }
}

void ResetAnimParticlesOne::Stop() {
    if (Platform::Ui::UiParticleSystem* particles = _particleSystem.Get()) {
        particles->Stop();
    }
}

} // namespace UI::ResetCeremony
