/*
 * Makes and checks tokens that carry their own user id and expiry, so verifying one needs the key
 * and the time but no database. Issue signs the body and appends the signature; Verify splits the
 * token from the right, recomputes the signature over the same bytes and only then reads the
 * fields. Nothing changes after construction, so the const methods share no mutable state.
 */
#include "Backend/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <array>
#include <charconv>
#include <utility>

namespace Backend {

namespace {

constexpr std::string_view Prefix = "v1.";

// Two lower-case digits per byte: 0xa7 becomes "a7". Signatures are compared as this text, so
// upper-case hex does not match.
std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0f];
    }
    return text;
}

} // namespace

Tokens::Tokens(std::string signingKey) : key_(std::move(signingKey)) {}

bool Tokens::CheckMac(std::string_view text, std::string_view mac) const {
    const std::string expected = Sign(text);
    // CRYPTO_memcmp reads the full length from both sides, so the lengths must be equal first.
    return mac.size() == expected.size() && CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) == 0;
}

std::string Tokens::Sign(std::string_view text) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), mac.data(), &length);
    return Hex(mac.data(), length);
}

std::string Tokens::Issue(std::string_view userId, int64_t expiresMs) const {
    std::string body = std::string(Prefix) + std::string(userId) + "." + std::to_string(expiresMs);
    const std::string mac = Sign(body);
    return body + "." + mac;
}

std::optional<std::string> Tokens::Verify(std::string_view token, int64_t nowMs) const {
    // With a 13-digit expiry the fixed parts take 82 characters, which leaves 430 for the user id.
    if (!token.starts_with(Prefix) || token.size() > 512) {
        return std::nullopt;
    }
    const std::size_t macDot = token.rfind('.');
    // Searching from the right lets a user id contain dots: "v1.a.b.1700000000000.<mac>" gives
    // "a.b". The prefix holds a dot, so macDot is at least 2 and the subtraction cannot wrap. In
    // "v1.5.ab" the second dot found is the prefix's own, at 2, and is refused.
    const std::size_t expiryDot =
        macDot == std::string_view::npos ? std::string_view::npos : token.rfind('.', macDot - 1);
    if (expiryDot == std::string_view::npos || expiryDot < Prefix.size()) {
        return std::nullopt;
    }
    const std::string_view body = token.substr(0, macDot);
    const std::string_view mac = token.substr(macDot + 1);
    const std::string expected = Sign(body);
    if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const std::string_view expiryText = token.substr(expiryDot + 1, macDot - expiryDot - 1);
    int64_t expiresMs = 0;
    const auto [end, error] = std::from_chars(expiryText.data(), expiryText.data() + expiryText.size(), expiresMs);
    // The whole field must be a number, so "12x" fails. A token expiring at 1000 is good at 999
    // and refused at 1000.
    if (error != std::errc() || end != expiryText.data() + expiryText.size() || expiresMs <= nowMs) {
        return std::nullopt;
    }
    const std::string_view userId = token.substr(Prefix.size(), expiryDot - Prefix.size());
    if (userId.empty()) {
        return std::nullopt;
    }
    return std::string(userId);
}

// Uses no key, so hashes already stored still match after the signing key changes.
std::string Tokens::Hash(std::string_view text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

} // namespace Backend
