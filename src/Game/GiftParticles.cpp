#include "Game/GiftParticles.h"

#include "Platform/Scene/Time.h"

namespace Game {

namespace {

// Soft motes rising out of the whole cell and fading: the cell seems to glitter from inside.
Platform::ParticleSystem::Settings Look() {
    Platform::ParticleSystem::Settings look;
    look.Looping = true;
    look.RateOverTime = 30.0f;
    look.StartLifetimeMin = 1.2f;
    look.StartLifetimeMax = 2.4f;
    look.StartSizeMin = 0.16f;
    look.StartSizeMax = 0.32f;
    look.StartSpeedMin = 0.02f;
    look.StartSpeedMax = 0.12f;
    look.StartColor = {1.0f, 1.0f, 1.0f, GiftParticles::Alpha};
    look.EndSizeFactor = 0.4f;
    look.MaxParticles = 96;
    return look;
}

} // namespace

GiftParticles::GiftParticles() : _system(Look(), 0x91f7u) {}

void GiftParticles::Update() {
    _system.Update(Platform::Time::DeltaTime());
}

} // namespace Game
