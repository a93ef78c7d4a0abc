#pragma once

#include "Platform/Backend/AuthUser.h"

#include <cstdint>
#include <string>

namespace Service {

// The cloud-backend sign-in: holds the signed-in backend user and announces every change of it on the hub
// (AuthStateChanged). The app installs AuthControllerImpl; Instance is null without online services.
class AuthController {
public:
    virtual ~AuthController() = default;

    static inline AuthController* Instance = nullptr;

    virtual bool IsSignedIn() const = 0;
    // The held backend user; null when none.
    virtual const Platform::AuthUser* CurrentUser() const = 0;
    // Starts a sign-in attempt with the platform game services' credential.
    virtual void Authenticate() = 0;
    // Once per 223 fixed steps: retries a flagged sign-in and announces a changed sign-in state.
    virtual void UpdateLoop(int64_t nowTimestamp) = 0;
    // The id of the signed-in cloud user, empty when nobody is signed in. Only the id ever leaves the controller
    // (the technical line of feedback mails), never a credential.
    virtual std::string CurrentUserId() const {
        const Platform::AuthUser* user = CurrentUser();
        return user != nullptr ? user->UserId : std::string();
    }
};

} // namespace Service
