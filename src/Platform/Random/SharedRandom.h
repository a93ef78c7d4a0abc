#pragma once

#include "Platform/Random/SeededRandom.h"

#include <cstdint>

namespace Platform {

// The process-wide generator for draws that need no seed of their own (shuffles, picks, jitter). Level generation
// seeds it, draws, and restores the state it found, so the state is a plain copyable value. Until InitState runs it
// behaves as if seeded with 0.
class SharedRandom {
public:
    using State = SeededRandom::State;

    // [0, 1], both ends included (24 bits).
    static float Value();
    // [min, maxExclusive); maxExclusive <= min gives min and draws nothing.
    static int Range(int min, int maxExclusive);
    // [min, maxInclusive], both ends reachable; min > max gives a value between them the same way.
    static float Range(float min, float maxInclusive);

    static void InitState(uint32_t seed);
    static State GetState();
    static void SetState(const State& state);
};

} // namespace Platform
