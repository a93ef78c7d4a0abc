#pragma once

#include "Platform/Math/ColorF.h"

#include <vector>

namespace Platform::Ui {

// Colours along 0-1, linearly blended between keys (a particle's colour over its life, a theme's progress colour).
class Gradient {
public:
    struct Key {
        float time = 0.0f;
        ColorF color;
    };

    Gradient() = default;
    // Keys in any order; they are sorted by time.
    explicit Gradient(std::vector<Key> keys);
    static Gradient Between(ColorF from, ColorF to) { return Gradient({{0.0f, from}, {1.0f, to}}); }

    // Opaque white without keys; the first or last key's colour outside them.
    ColorF Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

} // namespace Platform::Ui
