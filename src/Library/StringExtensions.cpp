/*
 * Fills placeholders into texts and writes doubles as plain text, without keeping any state. The
 * two replace functions share one loop, which hands each filled-in word to KoreanParticles before
 * it searches on. The number text is built in two stages: the shortest digits and a decimal
 * exponent are read first, then the exponent alone decides between scientific, fractional and
 * whole-number layout.
 */
#include "Library/StringExtensions.h"
#include "Library/KoreanParticles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Library {

void StringExtensions::ReplaceAllIn(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) {
        return;
    }
    for (std::size_t at = text.find(from); at != std::string::npos;) {
        text.replace(at, from.size(), to);
        // A Korean two-form particle right after the filled-in word takes the form that word needs.
        const std::size_t particle = KoreanParticles::ResolveAfterWord(text, at, at + to.size());
        // Skips the inserted word and whatever particle now follows it, whose length may have
        // changed. Both views must point outside text, since each replace rewrites its storage.
        at = text.find(from, at + to.size() + particle);
    }
}

std::string StringExtensions::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    ReplaceAllIn(text, from, to);
    return text;
}

std::string StringExtensions::DefaultNumberText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0.0 ? "Infinity" : "-Infinity";
    }
    // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
    if (value == 0.0) {
        return std::signbit(value) ? "-0" : "0";
    }
    // The shortest round-trip digits, read off the scientific form "d.dddde+x".
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc{}) {
        return {};
    }
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string out = negative ? "-" : "";
    // 1e15 has exponent 15 and becomes "1E+15"; 0.0001 has exponent -4 and still prints in full.
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.0234 arrives as digits "234" with exponent -2: one zero after the point, then the
        // digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // Digits before the point: 1234.5 has exponent 3, so four of "12345" go in front; 100 has the
    // single digit "1" and is padded with two zeros.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
    } else {
        out.append(digits, 0, whole);
        out += '.';
        out.append(digits, whole);
    }
    return out;
}

} // namespace Library
