#pragma once

#include <array>
#include <string>
#include <string_view>

// The text forms every JSON writer of the game shares, so that a save written by the fast writer and by the JSON
// layer is the same text: UTF-8 repair and the shortest round-trip form of a number.
namespace Platform::JsonText {

// True when the text is valid UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The text with every byte that starts no valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

using NumberBuffer = std::array<char, 64>;
// The shortest text that reads back as the same finite value, with 'E' for the exponent and ".0" added when it has
// neither a point nor an exponent; written into buffer, which the result views.
std::string_view FiniteNumberText(double value, NumberBuffer& buffer);
std::string_view FiniteNumberText(float value, NumberBuffer& buffer);

// The text without the blanks and line breaks between its tokens, as the game's writers write JSON; texts inside
// strings are kept as they are.
std::string WithoutBlanks(std::string_view json);

} // namespace Platform::JsonText
