#pragma once

namespace Platform {
class SeededRandom;
} // namespace Platform

namespace Library {

// Draws from a seeded generator, in the forms the rules use.
class RandomExtensions {
public:
    RandomExtensions() = delete;

    // The next double in [0, 1), narrowed to a float.
    static float NextFloat(Platform::SeededRandom& r);
    // Uniform in [min, max).
    static double Range(Platform::SeededRandom& r, double min, double max);
    // min + an integer in [0, max): uniform in [min, min + max - 1], not in [min, max - 1]. Reward bounds (2, 3)
    // therefore give 2, 3 or 4. max must be positive.
    static int Range(Platform::SeededRandom& r, int min, int max);
};

} // namespace Library
