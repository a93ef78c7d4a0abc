#pragma once

#include <array>
#include <cstdint>

namespace Platform {

// A deterministic generator: xoshiro128** seeded from a 32-bit seed through SplitMix64. The algorithm and the
// mappings to doubles and bounded ints are fixed, so the same seed gives the same draws on every platform and build;
// levels are rebuilt from their seed, so none of this may ever change.
class SeededRandom {
public:
    // The whole generator state; copy it to replay draws later.
    struct State {
        std::array<uint32_t, 4> words{};
        bool operator==(const State&) const = default;
    };

    explicit SeededRandom(uint32_t seed);

    // 32 uniformly distributed bits.
    uint32_t NextUInt32();
    // [0, 1) from 53 bits of two draws.
    double NextDouble();
    // [0, bound) without modulo bias; a bound <= 0 gives 0 and draws nothing.
    int32_t NextInt(int32_t bound);
    // [min, maxExclusive); maxExclusive <= min gives min and draws nothing. The span may exceed INT32_MAX.
    int32_t NextInt(int32_t min, int32_t maxExclusive);
    // [0, bound) for any bound > 0: redraws values below (2^32 - bound) % bound, then takes the rest modulo bound.
    // A bound of 0 gives 0 and draws nothing.
    uint32_t NextBelow(uint32_t bound);

    State GetState() const { return state_; }
    // An all-zero state would only ever give zeros; it is replaced by the state of seed 0.
    void SetState(const State& state);

private:
    State state_;
};

} // namespace Platform
