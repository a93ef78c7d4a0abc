/*
 * Signs and checks ID tokens whose claims travel as plain text, covered by an HMAC-SHA256 under
 * the key given at construction. Issuing and verifying share one layout: the MAC covers everything
 * before the last dot, the prefix included. Verification checks the shape first, then the MAC, and
 * reads the expiry only once the MAC has matched.
 */
#include "Backend/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace Backend {

namespace {

constexpr std::string_view Prefix = "v2.";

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
    // The sizes go first: CRYPTO_memcmp reads expected.size() bytes from both sides (64 hex
    // digits) and would run past the end of a shorter mac.
    return mac.size() == expected.size() && CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) == 0;
}

std::string Tokens::Sign(std::string_view text) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), mac.data(), &length);
    return Hex(mac.data(), length);
}

std::string Tokens::Issue(std::string_view userId, std::string_view sessionId, int64_t expiresMs) const {
    std::string body =
        std::string(Prefix) + std::string(userId) + "." + std::string(sessionId) + "." + std::to_string(expiresMs);
    const std::string mac = Sign(body);
    return body + "." + mac;
}

std::optional<IdClaims> Tokens::Verify(std::string_view token, int64_t nowMs) const {
    if (!token.starts_with(Prefix) || token.size() > 512) {
        return std::nullopt;
    }
    // Prefix, user, session, expiry and MAC: four dots, none of the parts empty.
    std::array<std::string_view, 4> parts;
    std::string_view rest = token.substr(Prefix.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last part takes all that is left. After the prefix, "u1.s1.900.ab" splits into u1,
        // s1, 900 and ab; a missing dot gives npos and an empty part gives 0.
        const std::size_t dot = i + 1 < parts.size() ? rest.find('.') : rest.size();
        if (dot == std::string_view::npos || dot == 0) {
            return std::nullopt;
        }
        parts[i] = rest.substr(0, dot);
        // After the last part dot + 1 lies past the end, where substr would throw; the min leaves
        // rest empty instead.
        rest = rest.substr(std::min(rest.size(), dot + 1));
    }
    if (parts[3].find('.') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = token.substr(0, token.size() - parts[3].size() - 1);
    if (!CheckMac(body, parts[3])) {
        return std::nullopt;
    }
    int64_t expiresMs = 0;
    const std::string_view expiryText = parts[2];
    const auto [end, error] = std::from_chars(expiryText.data(), expiryText.data() + expiryText.size(), expiresMs);
    // The end check refuses trailing characters such as "900x". A token whose expiry equals nowMs
    // has already expired.
    if (error != std::errc() || end != expiryText.data() + expiryText.size() || expiresMs <= nowMs) {
        return std::nullopt;
    }
    return IdClaims{std::string(parts[0]), std::string(parts[1]), expiresMs};
}

std::string Tokens::Hash(std::string_view text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

} // namespace Backend
