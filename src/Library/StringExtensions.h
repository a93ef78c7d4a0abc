#pragma once

#include <string>
#include <string_view>

namespace Library {

// Text helpers for filling placeholders ("{REP}", "{AMOUNT}") into translated texts.
class StringExtensions {
public:
    StringExtensions() = delete;

    // Every occurrence of `from` replaced by `to`, left to right; a replacement is never searched again, so `to` may
    // hold `from`. An empty `from` changes nothing.
    static void ReplaceAllIn(std::string& text, std::string_view from, std::string_view to);
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
};

} // namespace Library
