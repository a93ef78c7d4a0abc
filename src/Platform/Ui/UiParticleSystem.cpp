/*
 * Emits, moves and draws the particles of a UI graphic. Update passes the frame's delta to
 * Simulate, which moves the live particles, drops the expired ones and then emits what the rate
 * owes; Paint only reads the list. Emit stores positions in the space chosen at that moment and
 * Paint picks its map by the current `space`, so the setting should not change while particles are
 * alive.
 */
#include "Platform/Ui/UiParticleSystem.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/PaintContext.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::Ui {

float UiParticleSystem::Range(float low, float high) {
    return low + (high - low) * static_cast<float>(random_.NextDouble());
}

// Stops silently at maxParticles, so fewer than `count` may appear; a zero or negative count adds
// none.
void UiParticleSystem::Emit(int count) {
    const RectTransform* rect = Rect();
    const Affine2D toWorld = rect != nullptr ? rect->LocalToWorld() : Affine2D{};
    for (int i = 0; i < count && particles_.size() < maxParticles; ++i) {
        // With direction 90 and spread 30 the angle falls between 60 and 120 degrees.
        const float degrees = direction + Range(-spread, spread);
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float speed = Range(minSpeed, maxSpeed);
        Particle particle;
        particle.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
        if (space == Space::World) {
            particle.position = toWorld.Apply({0.0f, 0.0f});
            // Subtracting the mapped origin removes the translation, leaving the emitter's
            // rotation and scale in the velocity.
            const Vec2 tip = toWorld.Apply(particle.velocity) - particle.position;
            particle.velocity = tip;
        }
        particle.color = startColor.Evaluate(Range(0.0f, 1.0f));
        particles_.push_back(particle);
    }
}

void UiParticleSystem::Simulate(float dt) {
    // The negated test turns away NaN as well as zero and negative steps.
    if (!(dt > 0.0f)) {
        return;
    }
    for (Particle& particle : particles_) {
        particle.age += dt;
        particle.velocity = particle.velocity + gravity * dt;
        particle.position = particle.position + particle.velocity * dt;
    }
    // Comes before emission, so expired particles free room under maxParticles and new ones start
    // at age 0, not yet moved.
    std::erase_if(particles_, [this](const Particle& particle) { return particle.age >= lifetime; });
    if (playing_ && rate > 0.0f) {
        // At rate 5 and dt 0.5, 2.5 particles are owed: 2 are emitted and 0.5 carries over, so the
        // next such step emits 3. Particles refused at the cap are not owed again.
        pending_ += rate * dt;
        const int whole = static_cast<int>(pending_);
        pending_ -= static_cast<float>(whole);
        Emit(whole);
    }
}

void UiParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void UiParticleSystem::Paint(PaintContext& context) const {
    if (particles_.empty()) {
        return;
    }
    const RectTransform* rect = Rect();
    // World-space particles are drawn through the canvas map without the emitter's own placement.
    Affine2D map = context.toCanvas;
    if (space == Space::World && rect != nullptr) {
        map = context.toCanvas * rect->LocalToWorld().Inverse();
    }
    const std::shared_ptr<const UiTexture> texture = sprite != nullptr ? sprite->texture : nullptr;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (sprite != nullptr && texture != nullptr && texture->Width() > 0 && texture->Height() > 0) {
        u0 = sprite->rect.x / static_cast<float>(texture->Width());
        u1 = (sprite->rect.x + sprite->rect.width) / static_cast<float>(texture->Width());
        v0 = sprite->rect.y / static_cast<float>(texture->Height());
        v1 = (sprite->rect.y + sprite->rect.height) / static_cast<float>(texture->Height());
    }
    for (const Particle& particle : particles_) {
        const float life = lifetime > 0.0f ? std::clamp(particle.age / lifetime, 0.0f, 1.0f) : 1.0f;
        const ColorF over = colorOverLife.Evaluate(life);
        const ColorF c{particle.color.r * over.r * color.r * tint.r, particle.color.g * over.g * color.g * tint.g,
                       particle.color.b * over.b * color.b * tint.b,
                       particle.color.a * over.a * color.a * tint.a * context.alpha};
        const Color final = Quantize(c);
        if (final.a == 0) {
            continue;
        }
        // Sizes 16 to 32 at half life give 24, so `half` is 12.
        const float half = (startSize + (endSize - startSize) * life) * 0.5f;
        const Vec2 p = particle.position;
        auto at = [&](float x, float y) {
            const Vec2 q = map.Apply({x, y});
            return RenderPoint{q.x, q.y};
        };
        // Corners start at the lower left and go on to the upper left. The low-y corners take v1,
        // the sprite's bottom edge, because y grows upwards here while texture rows run from the
        // top.
        context.list.AddQuad(texture,
                             {at(p.x - half, p.y - half), at(p.x - half, p.y + half), at(p.x + half, p.y + half),
                              at(p.x + half, p.y - half)},
                             {RenderPoint{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}}, final);
    }
}

// Live particles, the random state and the owed fraction are not copied: a clone starts empty, but
// emits at once if the original was playing.
Component& UiParticleSystem::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<UiParticleSystem>();
    CopyGraphicSettings(clone);
    clone.sprite = sprite;
    clone.rate = rate;
    clone.lifetime = lifetime;
    clone.minSpeed = minSpeed;
    clone.maxSpeed = maxSpeed;
    clone.startSize = startSize;
    clone.endSize = endSize;
    clone.direction = direction;
    clone.spread = spread;
    clone.gravity = gravity;
    clone.startColor = startColor;
    clone.colorOverLife = colorOverLife;
    clone.space = space;
    clone.maxParticles = maxParticles;
    clone.playing_ = playing_;
    return clone;
}

} // namespace Platform::Ui
