#pragma once

#include <string>

namespace Platform {

// The backend's signed-in user as the game sees it: only the user id, never a credential.
class AuthUser {
public:
    AuthUser() = default;
    explicit AuthUser(std::string userId) : UserId(std::move(userId)) {}

    std::string UserId;

    bool operator==(const AuthUser&) const = default;
};

} // namespace Platform
