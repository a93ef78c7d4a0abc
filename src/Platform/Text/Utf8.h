#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reading and writing UTF-8 one code point at a time; malformed bytes read as U+FFFD, one byte each.
namespace Platform::Text::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// The code point at text[pos], advancing pos past it; pos must be below text.size().
char32_t Next(std::string_view text, std::size_t& pos);
void Append(std::string& out, char32_t codePoint);

} // namespace Platform::Text::Utf8
