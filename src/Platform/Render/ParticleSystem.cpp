/*
 * Simulates short-lived particles and turns them into triangles. Play and Update both emit through
 * Emit and EmitOne, which draw each particle's start values from the system's own generator.
 * Update ages and moves the living, removes the dead, then emits what the rate owes. AppendTo only
 * reads the particles and adds to a batch, which the caller flushes.
 */
#include "Platform/Render/ParticleSystem.h"

#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/GeometryBatch.h"
#include "Platform/Render/WorldView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Platform {

float ParticleSystem::Particle::Size(float endSizeFactor) const {
    // A lifetime of zero or less counts as fully aged, which avoids dividing by zero. Halfway
    // through life, a start size of 0.05 with an end factor of 2 gives 0.05 * 1.5 = 0.075.
    const float t = Lifetime > 0.0f ? std::clamp(Age / Lifetime, 0.0f, 1.0f) : 1.0f;
    return StartSize * (1.0f + (endSizeFactor - 1.0f) * t);
}

ColorF ParticleSystem::Particle::CurrentColor() const {
    const float t = Lifetime > 0.0f ? std::clamp(Age / Lifetime, 0.0f, 1.0f) : 1.0f;
    return {Color.r, Color.g, Color.b, Color.a * (1.0f - t)};
}

ParticleSystem::ParticleSystem(const Settings& settings, uint32_t seed) : Main(settings), random_(seed) {
    // A negative maximum is raised to 0 first, since converting it to size_t would ask for an
    // enormous reserve.
    particles_.reserve(static_cast<std::size_t>(std::max(settings.MaxParticles, 0)));
}

float ParticleSystem::Draw(float low, float high) {
    // Written as a negation so that NaN bounds also return low. No number is taken from the
    // generator then, so making a range empty shifts all later draws for the same seed.
    if (!(high > low)) {
        return low;
    }
    return low + (high - low) * static_cast<float>(random_.NextDouble());
}

// Particles from an earlier play stay in flight; only the clock and the owed fraction restart.
void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    owed_ = 0.0f;
    Emit(Main.Burst);
}

void ParticleSystem::Stop() {
    playing_ = false;
    owed_ = 0.0f;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::SetEmissionShape(std::vector<Vec2> triangleCorners) {
    shape_ = std::move(triangleCorners);
    // Drops corners that do not complete a triangle: 7 corners become 6.
    shape_.resize(shape_.size() / 3 * 3);
    shapeAreas_.clear();
    float total = 0.0f;
    for (std::size_t i = 0; i < shape_.size(); i += 3) {
        const Vec2 u = shape_[i + 1] - shape_[i];
        const Vec2 v = shape_[i + 2] - shape_[i];
        total += 0.5f * std::abs(u.x * v.y - u.y * v.x);
        // Triangles of area 1 and 3 store 1 and 4, so a draw between 0 and 4 picks each in
        // proportion to its area.
        shapeAreas_.push_back(total);
    }
    if (!(total > 0.0f)) {
        ClearEmissionShape();
    }
}

void ParticleSystem::ClearEmissionShape() {
    shape_.clear();
    shapeAreas_.clear();
}

Vec2 ParticleSystem::DrawStart() {
    if (shapeAreas_.empty()) {
        return {};
    }
    const float at = Draw(0.0f, shapeAreas_.back());
    // With sums 1 and 4, a draw of 0.5 finds the first triangle and 2.5 the second. The index is
    // then capped, because a draw equal to the total would land past the end.
    const auto found = std::upper_bound(shapeAreas_.begin(), shapeAreas_.end(), at);
    const auto triangle = static_cast<std::size_t>(
        std::min<std::ptrdiff_t>(found - shapeAreas_.begin(), static_cast<std::ptrdiff_t>(shapeAreas_.size()) - 1));
    // A uniform point of the triangle: two draws folded back into it when they land beyond its far edge.
    float a = Draw(0.0f, 1.0f);
    float b = Draw(0.0f, 1.0f);
    if (a + b > 1.0f) {
        // For example, 0.75 and 0.5 become 0.25 and 0.5, whose sum is back within 1.
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const Vec2 origin = shape_[triangle * 3];
    return origin + (shape_[triangle * 3 + 1] - origin) * a + (shape_[triangle * 3 + 2] - origin) * b;
}

void ParticleSystem::EmitOne(float startSize) {
    // A full system returns before drawing any random number. MaxParticles is read afresh here, so
    // raising it after construction lets the storage grow beyond its reserve.
    if (static_cast<int>(particles_.size()) >= Main.MaxParticles) {
        return;
    }
    // The order of the draws decides what a seed produces: angle, speed, start point, lifetime,
    // then size unless one was given.
    const float angle = Draw(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float speed = Draw(Main.StartSpeedMin, Main.StartSpeedMax);
    Particle p;
    p.Position = position_ + DrawStart();
    p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.Lifetime = Draw(Main.StartLifetimeMin, Main.StartLifetimeMax);
    p.StartSize = startSize > 0.0f ? startSize : Draw(Main.StartSizeMin, Main.StartSizeMax);
    p.Color = Main.StartColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count, float startSize) {
    for (int i = 0; i < count; ++i) {
        EmitOne(startSize);
    }
}

void ParticleSystem::Update(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    // The living age first, so that what this update emits starts at age 0.
    const float keep = std::max(0.0f, 1.0f - Main.Drag * dt);
    for (Particle& p : particles_) {
        p.Age += dt;
        // The position moves by the velocity from before this step's drag. The kept share stops at
        // 0, so a drag of 2 over a full second halts a particle instead of reversing it.
        p.Position = p.Position + p.Velocity * dt;
        p.Velocity = p.Velocity * keep;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.Age >= p.Lifetime; });
    if (!playing_) {
        return;
    }
    playTime_ += dt;
    // A step that ends beyond Duration emits nothing: with Duration 1, going from 0.9 to 1.1 adds
    // no particles for the last 0.1.
    const bool within = Main.Looping || playTime_ <= Main.Duration;
    if (within && Main.RateOverTime > 0.0f) {
        owed_ += Main.RateOverTime * dt;
        // At 10 per second and steps of 0.25, the first owes 2.5 and emits 2; the second owes 3.0
        // and emits 3.
        const auto whole = static_cast<int>(owed_);
        owed_ -= static_cast<float>(whole);
        Emit(whole);
    }
    // Checked after emission, so a step ending exactly on Duration still emits.
    if (!Main.Looping && playTime_ >= Main.Duration) {
        playing_ = false;
    }
}

void ParticleSystem::AppendTo(GeometryBatch& batch, const WorldView& view) const {
    const float k = view.PixelsPerUnit();
    for (const Particle& p : particles_) {
        const ColorF c = p.CurrentColor();
        if (c.a <= 0.0f) {
            continue;
        }
        const float half = 0.5f * p.Size(Main.EndSizeFactor) * k;
        // The negated test also skips a NaN size.
        if (!(half > 0.0f)) {
            continue;
        }
        const RenderPoint centre = view.ToPixels(p.Position);
        const Color colour = ToColor(c);
        // The rim keeps the particle's own colour and drops only its alpha, so the fade does not
        // darken towards the tips.
        const Color rim = ToColor({c.r, c.g, c.b, 0.0f});
        // A diamond bright at its heart and clear at its tips: reads as a glint at any size, in four triangles.
        const int hub = batch.AddVertex({centre, colour});
        const int top = batch.AddVertex({{centre.x, centre.y - half}, rim});
        const int right = batch.AddVertex({{centre.x + half, centre.y}, rim});
        const int bottom = batch.AddVertex({{centre.x, centre.y + half}, rim});
        const int left = batch.AddVertex({{centre.x - half, centre.y}, rim});
        batch.AddIndices(hub, top, right);
        batch.AddIndices(hub, right, bottom);
        batch.AddIndices(hub, bottom, left);
        batch.AddIndices(hub, left, top);
    }
}

} // namespace Platform
