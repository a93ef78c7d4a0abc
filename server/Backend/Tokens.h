#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Backend {

// What a good ID token says: its user, the session (sign-in) it comes from and its expiry.
struct IdClaims {
    std::string UserId;
    std::string SessionId;
    int64_t ExpiresMs = 0;
};

// The backend's signed ID tokens: "v2.<user id>.<session id>.<expiry ms>.<HMAC-SHA256 of the rest, hex>". A token
// is good until its expiry, for its user only, only under the key that signed it, and only while its session lasts
// (which the service checks in the database).
class Tokens {
public:
    explicit Tokens(std::string signingKey);

    std::string Issue(std::string_view userId, std::string_view sessionId, int64_t expiresMs) const;
    // The token's claims when it is well formed, signed with this key and not expired at nowMs.
    std::optional<IdClaims> Verify(std::string_view token, int64_t nowMs) const;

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
