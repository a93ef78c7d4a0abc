#pragma once

#include <cstdint>
#include <string>

namespace Service {

// The cloud-backend sign-in as the game flow drives it. The sign-in issue provides the real controller; Instance
// is null until then and the timer loop skips it.
class AuthController {
public:
    virtual ~AuthController() = default;

    static inline AuthController* Instance = nullptr;

    // Once per 223 fixed steps: retries a flagged sign-in and announces a changed sign-in state.
    virtual void UpdateLoop(int64_t nowTimestamp) = 0;
    // The id of the signed-in cloud user, empty when nobody is signed in. Only the id ever leaves the controller
    // (the technical line of feedback mails), never a credential.
    virtual std::string CurrentUserId() const { return {}; }
};

} // namespace Service
