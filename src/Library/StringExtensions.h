#pragma once

#include <string>
#include <string_view>

namespace Library {

// Text helpers for filling placeholders ("{REP}", "{AMOUNT}") into translated texts, and the plain text of a number.
class StringExtensions {
public:
    StringExtensions() = delete;

    // Every occurrence of `from` replaced by `to`, left to right; a replacement is never searched again, so `to` may
    // hold `from`. An empty `from` changes nothing. A Korean two-form particle right after a replacement keeps the
    // form its word needs (KoreanParticles).
    static void ReplaceAllIn(std::string& text, std::string_view from, std::string_view to);
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

    // A number in the default form of log lines and diagnostics: the fewest digits that read back as the same
    // double, "." as the decimal point, no grouping; an exponent "E+XX" / "E-XX" from 1e15 up and below 1e-4
    // ("0.0234", "1234.5", "1E+20", "1E-07"); "NaN", "Infinity" and "-Infinity" for the non-finite values.
    static std::string DefaultNumberText(double value);
};

} // namespace Library
