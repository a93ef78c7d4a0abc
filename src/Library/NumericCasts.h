#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace Library {

// Float-to-integer conversion that truncates toward zero and saturates at the target's range instead
// of the undefined behaviour of a plain cast; NaN gives 0.
template <std::integral To, std::floating_point From> constexpr To SaturatingCast(From value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds as From: the maximum of a 64-bit type rounds up to 2^63 as a double, so compare with >=.
    constexpr From lowest = static_cast<From>(std::numeric_limits<To>::lowest());
    constexpr From highest = static_cast<From>(std::numeric_limits<To>::max());
    if (value <= lowest) {
        return std::numeric_limits<To>::lowest();
    }
    if (value >= highest) {
        return std::numeric_limits<To>::max();
    }
    return static_cast<To>(value);
}

// Round half to even under the default rounding mode, then saturate.
template <std::integral To, std::floating_point From> To RoundHalfToEven(From value) {
    return SaturatingCast<To>(std::nearbyint(value));
}

// 32-bit seed sums wrap like two's-complement ints, never overflow.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The low 32 bits of a 64-bit value, reinterpreted as a signed int.
constexpr int32_t LowBits32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace Library
