/*
 * Expands a 32-bit seed into four state words and turns that state into integers and doubles. Each
 * draw goes through NextUInt32, which advances the state, so the number and order of calls decide
 * all later results.
 */
#include "Platform/Random/SeededRandom.h"

#include <bit>

namespace Platform {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

SeededRandom::State StateOfSeed(uint32_t seed) {
    uint64_t x = seed;
    uint64_t first = SplitMix64(x);
    uint64_t second = SplitMix64(x);
    return SeededRandom::State{{static_cast<uint32_t>(first), static_cast<uint32_t>(first >> 32),
                                static_cast<uint32_t>(second), static_cast<uint32_t>(second >> 32)}};
}

} // namespace

SeededRandom::SeededRandom(uint32_t seed) : state_(StateOfSeed(seed)) {}

uint32_t SeededRandom::NextUInt32() {
    std::array<uint32_t, 4>& s = state_.words;
    const uint32_t result = std::rotl(s[1] * 5U, 7) * 9U;
    // Both result and t need s[1] as it was before the mixing below overwrites it.
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 11);
    return result;
}

double SeededRandom::NextDouble() {
    // The joined 53-bit integer fits a double exactly, so the largest result is 1 - 2^-53 and
    // never rounds up to 1.
    const uint64_t high = NextUInt32() >> 5; // 27 bits
    const uint64_t low = NextUInt32() >> 6;  // 26 bits
    return static_cast<double>((high << 26) | low) * 0x1.0p-53;
}

uint32_t SeededRandom::NextBelow(uint32_t bound) {
    if (bound == 0) {
        return 0;
    }
    // 2^32 mod bound: the count of low values that would make some results more likely than others.
    const uint32_t threshold = (0U - bound) % bound;
    for (;;) {
        const uint32_t value = NextUInt32();
        // For bound 3 the threshold is 1: only 0 is redrawn, leaving 2^32 - 1 values, which divide
        // evenly by 3.
        if (value >= threshold) {
            return value % bound;
        }
    }
}

int32_t SeededRandom::NextInt(int32_t bound) {
    if (bound <= 0) {
        return 0;
    }
    return static_cast<int32_t>(NextBelow(static_cast<uint32_t>(bound)));
}

int32_t SeededRandom::NextInt(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Unsigned arithmetic wraps where signed would overflow: from INT32_MIN to INT32_MAX the span
    // is 2^32 - 1, and adding min wraps back into range.
    const uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(min);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + NextBelow(span));
}

void SeededRandom::SetState(const State& state) {
    state_ = state == State{} ? StateOfSeed(0) : state;
}

} // namespace Platform
