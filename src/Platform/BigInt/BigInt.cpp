#include "Platform/BigInt/BigInt.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Platform {

BigInt FromDoubleTruncated(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double whole = std::trunc(value);
    if (std::fabs(whole) < 9007199254740992.0) { // 2^53: int64 holds it exactly
        return BigInt(static_cast<int64_t>(whole));
    }
    // whole = mantissa * 2^(exponent - 53) with a 53-bit integer mantissa; the exponent is above 53 here.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(whole), &exponent);
    BigInt result(static_cast<int64_t>(std::ldexp(fraction, 53)));
    result <<= exponent - 53;
    return whole < 0 ? BigInt(-result) : result;
}

std::string ToString(const BigInt& value) {
    // Eighteen decimal digits at a time, the lowest first; every block below the highest is padded with zeros.
    constexpr uint64_t Block = 1'000'000'000'000'000'000ULL;
    constexpr std::size_t BlockDigits = 18;
    BigInt rest = abs(value);
    std::vector<uint64_t> blocks;
    do {
        BigInt quotient;
        BigInt remainder;
        divide_qr(rest, BigInt(Block), quotient, remainder);
        blocks.push_back(static_cast<uint64_t>(remainder));
        rest = std::move(quotient);
    } while (rest != 0);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(blocks.back());
    for (auto block = blocks.rbegin() + 1; block != blocks.rend(); ++block) {
        const std::string digits = std::to_string(*block);
        text.append(BlockDigits - digits.size(), '0');
        text += digits;
    }
    return text;
}

std::optional<BigInt> ParseBigInt(std::string_view text) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // Leading zeros would make Boost read the digits as octal.
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos) {
        return BigInt(0);
    }
    BigInt result(std::string(digits.substr(firstNonZero)));
    return negative ? BigInt(-result) : result;
}

} // namespace Platform
