#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Ui/Gradient.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/Sprite.h"

#include <memory>
#include <vector>

namespace Platform::Ui {

// A simple emitter drawn in the UI: particles leave its pivot in random directions within a cone, fly straight
// (with optional gravity), take their colour from a gradient over their life and are drawn as quads (the sprite,
// or plain squares). It emits `rate` per second while playing and any number at once by Emit.
class UiParticleSystem final : public Graphic {
public:
    enum class Space { Local, World };

    std::shared_ptr<const Sprite> sprite;
    float rate = 0.0f;
    float lifetime = 1.0f;
    float minSpeed = 100.0f;
    float maxSpeed = 200.0f;
    float startSize = 16.0f;
    float endSize = 16.0f;
    // Up, and the half-angle of the cone around it, in degrees (180: all around).
    float direction = 90.0f;
    float spread = 180.0f;
    Vec2 gravity;
    // Each particle picks its start colour at a random point of this gradient; colourOverLife multiplies it.
    Gradient startColor;
    Gradient colorOverLife;
    // World: particles stay where they were emitted when the emitter moves.
    Space space = Space::Local;
    std::size_t maxParticles = 1000;

    void Play() { playing_ = true; }
    // Stops emitting; live particles fly on.
    void Stop() { playing_ = false; }
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    void Emit(int count);
    std::size_t ParticleCount() const { return particles_.size(); }
    void SetSeed(uint32_t seed) { random_ = SeededRandom(seed); }

    // Moves the particles on by dt seconds; the frame update calls it with the frame's delta.
    void Simulate(float dt);

    void Paint(PaintContext& context) const override;
    bool HitTest(Vec2) const override { return false; }
    Component& CloneOnto(GameObject& copy) const override;

protected:
    void Update() override;

private:
    struct Particle {
        Vec2 position; // local space, or world space for Space::World
        Vec2 velocity;
        float age = 0.0f;
        ColorF color;
    };

    float Range(float low, float high);

    std::vector<Particle> particles_;
    SeededRandom random_{0x5eed};
    bool playing_ = false;
    float pending_ = 0.0f; // fraction of a particle owed by the rate
};

} // namespace Platform::Ui
