#include "Platform/Random/SharedRandom.h"

#include <cmath>

namespace Platform {
namespace {

SeededRandom& Generator() {
    static SeededRandom generator(0);
    return generator;
}

} // namespace

float SharedRandom::Value() {
    constexpr uint32_t Top = (1U << 24) - 1;
    return static_cast<float>(Generator().NextUInt32() >> 8) / static_cast<float>(Top);
}

int SharedRandom::Range(int min, int maxExclusive) {
    return Generator().NextInt(min, maxExclusive);
}

float SharedRandom::Range(float min, float maxInclusive) {
    // lerp is exact at both ends and monotonic, so the result never leaves [min, max].
    return std::lerp(min, maxInclusive, Value());
}

void SharedRandom::InitState(uint32_t seed) {
    Generator() = SeededRandom(seed);
}

SharedRandom::State SharedRandom::GetState() {
    return Generator().GetState();
}

void SharedRandom::SetState(const State& state) {
    Generator().SetState(state);
}

} // namespace Platform
