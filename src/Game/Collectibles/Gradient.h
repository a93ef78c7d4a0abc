#pragma once

#include "Platform/Math/ColorF.h"

#include <vector>

namespace Game::Collectibles {

// A colour gradient over t in [0, 1]: colour keys and alpha keys, blended between keys or held at each key.
// Obstacles are coloured from it by their remaining share of hit points; the field light follows one too.
class Gradient {
public:
    enum class Mode { Blend, Fixed };

    struct ColorKey {
        float Time = 0.0f;
        // Only r, g and b are used; the alpha keys give the alpha.
        Platform::ColorF Color;
    };
    struct AlphaKey {
        float Time = 0.0f;
        float Alpha = 1.0f;
    };

    // Opaque white.
    Gradient();
    // Keys are sorted by time (keys with equal times keep their order). No colour key means white, no alpha key
    // means opaque.
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode = Mode::Blend);

    // The colour at t, clamped to [0, 1]. Before the first key and after the last the end keys hold. Blend
    // interpolates linearly between the neighbouring keys; Fixed takes the first key at or after t.
    Platform::ColorF Evaluate(float t) const;

    const std::vector<ColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& AlphaKeys() const { return alphaKeys_; }
    Mode GetMode() const { return mode_; }

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
    Mode mode_ = Mode::Blend;
};

} // namespace Game::Collectibles
