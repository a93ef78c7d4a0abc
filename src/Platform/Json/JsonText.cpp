/*
 * Keeps the rules for text that goes into JSON in one place. The two UTF-8 functions walk the
 * input one sequence at a time and share a single decoder step, so what one rejects is exactly
 * what the other replaces. Both number overloads run one template that formats into the caller's
 * buffer, and the blank remover is a small state machine that tracks only whether it is inside a
 * string.
 */
#include "Platform/Json/JsonText.h"

#include <charconv>
#include <cstddef>

namespace Platform::JsonText {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one (overlong forms, surrogates
// and code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte leads begin at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte has a narrower range: after 0xE0 a value below 0xA0 would be
        // overlong, and after 0xED one above 0x9F would be a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, as a sequence cut off by the end of the
    // text would be read past it.
    if (i + length > text.size()) {
        return 0;
    }
    if (byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

// Strings built in code may hold any bytes; written as they are, bad UTF-8 would make the whole document unreadable.
// Each byte that starts no valid sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a valid character right after a broken lead survives:
            // E2 82 41 gives two U+FFFD and then "A".
            ++i;
        } else {
            result.append(text.substr(i, length));
            i += length;
        }
    }
    return result;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {

// The value must be finite, since the text of a NaN or an infinity would get ".0" appended.
template <typename Number> std::string_view ShortestText(Number value, NumberBuffer& buffer) {
    // Two places stay free for the ".0".
    char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 2, value).ptr;
    bool hasPointOrExponent = false;
    for (char* c = buffer.data(); c != end; ++c) {
        if (*c == 'e') {
            *c = 'E';
        }
        hasPointOrExponent = hasPointOrExponent || *c == '.' || *c == 'E';
    }
    // 5 is formatted as "5" and becomes "5.0", while 1e20 is already "1E+20" and stays as it is.
    if (!hasPointOrExponent) {
        *end++ = '.';
        *end++ = '0';
    }
    return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

} // namespace

std::string_view FiniteNumberText(double value, NumberBuffer& buffer) {
    return ShortestText(value, buffer);
}

std::string_view FiniteNumberText(float value, NumberBuffer& buffer) {
    return ShortestText(value, buffer);
}

std::string WithoutBlanks(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            out += c;
            // The character after a backslash never ends the string, so the quote in \" is passed
            // over and the second backslash of a pair does not escape what follows.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

} // namespace Platform::JsonText
