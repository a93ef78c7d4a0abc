/*
 * Encrypts and decrypts whole buffers with AES-256-CBC through OpenSSL. Encrypt and Decrypt both
 * go through Run, which sets up a fresh context for each call, so nothing is shared between calls.
 */
#include "Platform/Crypto/Aes256Cbc.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace Platform {
namespace {

// Lets the unique_ptr free the context on each early return of Run.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// Runs one whole-buffer pass; nullopt when OpenSSL refuses (for decryption: a wrong final block's padding).
std::optional<std::vector<uint8_t>> Run(bool encrypt, std::span<const uint8_t, Aes256Cbc::KeySize> key,
                                        std::span<const uint8_t, Aes256Cbc::IvSize> iv,
                                        std::span<const uint8_t> input) {
    // OpenSSL counts lengths in int, and the output may be one block longer than the input, so
    // that sum must fit as well.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - Aes256Cbc::BlockSize) {
        return std::nullopt;
    }
    Context context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes: 20 bytes of plain text become 32, and 32 become 48.
    std::vector<uint8_t> output(input.size() + Aes256Cbc::BlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    // Decrypting those 32 bytes writes 16 in the update and 4 in the final step, so the 48-byte
    // buffer shrinks to 20.
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

} // namespace

std::vector<uint8_t> Aes256Cbc::Encrypt(std::span<const uint8_t, KeySize> key, std::span<const uint8_t, IvSize> iv,
                                        std::span<const uint8_t> plain) {
    std::optional<std::vector<uint8_t>> cipher = Run(true, key, iv, plain);
    // Padding makes even an empty plain text 16 bytes long, so an empty result can only mean
    // failure.
    return cipher ? std::move(*cipher) : std::vector<uint8_t>();
}

std::optional<std::vector<uint8_t>> Aes256Cbc::Decrypt(std::span<const uint8_t, KeySize> key,
                                                       std::span<const uint8_t, IvSize> iv,
                                                       std::span<const uint8_t> cipher) {
    if (cipher.empty() || cipher.size() % BlockSize != 0) {
        return std::nullopt;
    }
    return Run(false, key, iv, cipher);
}

} // namespace Platform
