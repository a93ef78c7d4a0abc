#pragma once

#include "Platform/Backend/AuthUser.h"
#include "Service/AuthController.h"

#include <memory>
#include <optional>

namespace Platform {
class GameServices;
}
namespace Platform::Backend {
class BackendAuth;
}

namespace Service {

// Signs in to the backend with the game services' server access code and holds the backend user. The backend's
// notices only set flags here; the hub hears of a change from UpdateLoop, on the fixed-step timer. A failed attempt
// is tried again on the first UpdateLoop more than 75 s after the first failure. A sign-out (the backend no longer
// knows the session) is always taken: the user is dropped, announced, and a new sign-in is tried after 75 s.
class AuthControllerImpl final : public AuthController {
public:
    static constexpr int64_t RetryInterval = 75;

    AuthControllerImpl(Platform::Backend::BackendAuth& auth, Platform::GameServices& gameServices);
    ~AuthControllerImpl() override;
    AuthControllerImpl(const AuthControllerImpl&) = delete;
    AuthControllerImpl& operator=(const AuthControllerImpl&) = delete;

    bool IsSignedIn() const override { return _user.has_value(); }
    const Platform::AuthUser* CurrentUser() const override { return _user ? &*_user : nullptr; }
    void Authenticate() override;
    void UpdateLoop(int64_t nowTimestamp) override;

    bool IsAuthenticating() const { return _isAuthenticating; }
    // Device time of the failure a retry waits for; -1 when none.
    int64_t FlaggedForRetryTimestamp() const { return _flaggedForRetryTimestamp; }

private:
    // The backend's state-changed notice (also run directly after a sign-in).
    void AuthStateChanged();
    void FlagForRetry();

    Platform::Backend::BackendAuth& _auth;
    Platform::GameServices& _gameServices;
    std::optional<Platform::AuthUser> _user;
    bool _isAuthenticating = false;
    bool _flaggedForAuthChangeEvent = false;
    bool _cachedSignedInStatus = false;
    int64_t _flaggedForRetryTimestamp = -1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service
