#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Random/SeededRandom.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

class GeometryBatch;
struct WorldView;

// A burst-and-stream emitter in a 2D world: particles leave the emitter in random directions, slow down by their
// drag, shrink or grow towards their end size and fade out over their life. A play lasts Duration seconds (or
// loops); what Burst says is emitted when a play starts, RateOverTime per second while it lasts. Its own seeded
// generator keeps the game's shared draws untouched by what is drawn. Storage is reserved up front: a full
// system drops new particles rather than grow.
class ParticleSystem {
public:
    struct Settings {
        float Duration = 1.0f;
        bool Looping = false;
        // Each particle draws its lifetime and start size from these ranges (both ends included).
        float StartLifetimeMin = 0.5f;
        float StartLifetimeMax = 0.5f;
        float StartSizeMin = 0.05f;
        float StartSizeMax = 0.05f;
        float StartSpeedMin = 0.5f;
        float StartSpeedMax = 1.0f;
        ColorF StartColor{1.0f, 1.0f, 1.0f, 1.0f};
        int Burst = 0;
        float RateOverTime = 0.0f;
        // Size at the end of life as a share of the start size.
        float EndSizeFactor = 1.0f;
        // Share of the speed lost per second.
        float Drag = 0.0f;
        int MaxParticles = 64;
    };

    struct Particle {
        Vec2 Position;
        Vec2 Velocity;
        float Age = 0.0f;
        float Lifetime = 1.0f;
        float StartSize = 0.05f;
        ColorF Color;

        // Size and colour now: the size moves towards the end size, the alpha falls to 0 over the life.
        float Size(float endSizeFactor) const;
        ColorF CurrentColor() const;
    };

    explicit ParticleSystem(const Settings& settings, uint32_t seed = 0x5eedu);

    Settings Main;

    // Starts a play from its beginning: the burst now, then the rate for Duration seconds.
    void Play();
    // Ends emission; particles in flight live out their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still in flight.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    // Emits count particles at the emitter now, playing or not; startSize > 0 overrides the drawn start size.
    void Emit(int count, float startSize = 0.0f);
    // Particles then leave from uniformly drawn points of this area instead of the emitter's point: triangles of
    // three corners each, relative to the emitter. Triangles without area are never drawn; an area of none at all
    // emits from the point.
    void SetEmissionShape(std::vector<Vec2> triangleCorners);
    void ClearEmissionShape();
    bool HasEmissionShape() const { return !shapeAreas_.empty(); }
    void SetPosition(Vec2 position) { position_ = position; }
    Vec2 Position() const { return position_; }

    // Moves time on by dt seconds: emission by the rate, ageing, motion; dead particles are removed.
    void Update(float dt);

    std::span<const Particle> Particles() const { return particles_; }
    // Each live particle as a small diamond of its current size and colour.
    void AppendTo(GeometryBatch& batch, const WorldView& view) const;

private:
    float Draw(float low, float high);
    void EmitOne(float startSize);

    // Where a new particle starts, relative to the emitter.
    Vec2 DrawStart();

    std::vector<Particle> particles_;
    std::vector<Vec2> shape_;
    // The running sum of the shape's triangle areas, one entry per triangle; empty without a shape.
    std::vector<float> shapeAreas_;
    SeededRandom random_;
    Vec2 position_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    // The fraction of a particle the rate owes from earlier updates.
    float owed_ = 0.0f;
};

} // namespace Platform
