#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Integers of any size, for totals that outgrow 64 bits.
using BigInt = boost::multiprecision::cpp_int;

// The whole part of value, truncated toward zero, exactly. NaN and infinities give 0, so adding the result of a
// non-finite amount to a total leaves the total unchanged.
BigInt FromDoubleTruncated(double value);

// Decimal text: an optional '-' and the digits.
std::string ToString(const BigInt& value);
// Accepts an optional '-' followed by one or more decimal digits, nothing else (no '+', no spaces).
std::optional<BigInt> ParseBigInt(std::string_view text);

} // namespace Platform
