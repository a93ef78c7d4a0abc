/*
 * Draws random bytes from OpenSSL and spells each one as two hexadecimal digits, or returns
 * nothing when the generator fails.
 */
#include "Platform/Crypto/RandomHex.h"

#include <openssl/rand.h>

#include <vector>

namespace Platform {

std::optional<std::string> RandomHex(std::size_t byteCount) {
    std::vector<unsigned char> bytes(byteCount);
    if (byteCount > 0 && RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return std::nullopt;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(byteCount * 2);
    for (const unsigned char byte : bytes) {
        // High half first: 0xa7 becomes "a", then "7".
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0f];
    }
    return text;
}

} // namespace Platform
