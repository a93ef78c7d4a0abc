#include "Library/RandomExtensions.h"

#include "Platform/Random/SeededRandom.h"

#include <cstdint>

namespace Library {

float RandomExtensions::NextFloat(Platform::SeededRandom& r) {
    return static_cast<float>(r.NextDouble());
}

double RandomExtensions::Range(Platform::SeededRandom& r, double min, double max) {
    return min + (max - min) * r.NextDouble();
}

int RandomExtensions::Range(Platform::SeededRandom& r, int min, int max) {
    // The sum wraps like the 32-bit ints the rules were written for instead of overflowing.
    return static_cast<int>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(r.NextInt(max)));
}

} // namespace Library
