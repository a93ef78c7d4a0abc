#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Backend {

// The backend's signed ID tokens: "v1.<user id>.<expiry ms>.<HMAC-SHA256 of the rest, hex>". A token is good
// until its expiry, for its user only, and only under the key that signed it.
class Tokens {
public:
    explicit Tokens(std::string signingKey);

    std::string Issue(std::string_view userId, int64_t expiresMs) const;
    // The token's user id when it is well formed, signed with this key and not expired at nowMs.
    std::optional<std::string> Verify(std::string_view token, int64_t nowMs) const;

    // HMAC-SHA256 of text under this key, hex; and whether mac is that of text (compared in constant time).
    std::string Mac(std::string_view text) const { return Sign(text); }
    bool CheckMac(std::string_view text, std::string_view mac) const;

    // SHA-256 of text, hex: what the database keeps in place of credentials and refresh tokens.
    static std::string Hash(std::string_view text);

private:
    std::string Sign(std::string_view text) const;

    std::string key_;
};

} // namespace Backend
