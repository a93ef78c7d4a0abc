#include "Platform/Crypto/RandomPrintable.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

namespace Platform {

std::optional<std::string> RandomPrintable(std::size_t length) {
    constexpr unsigned First = '!';
    constexpr unsigned Count = '~' - '!' + 1; // 94
    // Bytes of 188 and above are dropped, so each of the 94 characters is drawn from exactly two byte values.
    constexpr unsigned Accepted = 256 / Count * Count;
    std::string result;
    result.reserve(length);
    std::array<unsigned char, 64> bytes{};
    while (result.size() < length) {
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            return std::nullopt;
        }
        for (unsigned char byte : bytes) {
            if (byte < Accepted && result.size() < length) {
                result += static_cast<char>(First + byte % Count);
            }
        }
    }
    return result;
}

} // namespace Platform
