#pragma once

#include "Platform/Render/ParticleSystem.h"
#include "Platform/Scene/Component.h"

namespace Game {

// The particles over a gift obstacle: a pooled object of the field's gift particle pool whose system emits from the
// obstacle's shape while the obstacle stands, in the obstacle's own colour, faintly.
class GiftParticles : public Platform::Component {
public:
    // The start colour's alpha; its colour follows the obstacle's.
    static constexpr float Alpha = 0.2f;

    GiftParticles();

    Platform::ParticleSystem& System() { return _system; }
    const Platform::ParticleSystem& System() const { return _system; }

protected:
    void Update() override;

private:
    Platform::ParticleSystem _system;
};

} // namespace Game
