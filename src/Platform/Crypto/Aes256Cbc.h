#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Platform {

// AES-256 in CBC mode with PKCS#7 padding over whole buffers, through OpenSSL's EVP interface.
class Aes256Cbc {
public:
    static constexpr std::size_t KeySize = 32;
    static constexpr std::size_t IvSize = 16;
    static constexpr std::size_t BlockSize = 16;

    // The padded cipher text: a non-zero multiple of BlockSize long. Empty only if OpenSSL itself fails.
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t, KeySize> key, std::span<const uint8_t, IvSize> iv,
                                        std::span<const uint8_t> plain);
    // nullopt when the length is not a non-zero multiple of BlockSize or the padding is wrong (a wrong key mostly
    // shows as wrong padding; about one wrong key in 256 passes and gives garbage, which the caller must detect).
    static std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t, KeySize> key,
                                                       std::span<const uint8_t, IvSize> iv,
                                                       std::span<const uint8_t> cipher);
};

} // namespace Platform
