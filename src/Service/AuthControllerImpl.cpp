/*
 * Turns backend notices and sign-in results into one held user and two flags, which UpdateLoop
 * works off later. Authenticate asks the game services for an access code and gives it to the
 * backend; success and backend notices both end in AuthStateChanged, which compares the backend's
 * user with the held one. A failure or a sign-out sets the retry time instead. Callbacks share the
 * _alive flag, so an answer that comes after destruction touches nothing.
 */
#include "Service/AuthControllerImpl.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Platform/Backend/AuthUser.h"
#include "Platform/Backend/BackendAuth.h"
#include "Platform/GameServices/GameServices.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <string>
#include <utility>

namespace Service {

AuthControllerImpl::AuthControllerImpl(Platform::Backend::BackendAuth& auth, Platform::GameServices& gameServices)
    : _auth(auth), _gameServices(gameServices) {
    _auth.AddStateChangedHandler([this, alive = _alive] {
        if (*alive) {
            AuthStateChanged();
        }
    });
    if (const auto& state = Game::GameState::Instance) {
        Platform::Log::SetMetadata("LegacyUserId", state->LegacyUserId);
    }
}

AuthControllerImpl::~AuthControllerImpl() {
    *_alive = false;
}

void AuthControllerImpl::Authenticate() {
    if (_user && !_isAuthenticating) {
        return;
    }
    _isAuthenticating = true;
    if (_gameServices.IsAuthenticated()) {
        _gameServices.RequestServerSideAccess([this, alive = _alive](std::string code) {
            // No code ends the attempt; a later game-services sign-in calls Authenticate again.
            if (!*alive || code.empty()) {
                return;
            }
            _auth.SignInWithGameServicesCredential(code,
                                                   [this, alive](std::optional<Platform::Backend::BackendError> error) {
                                                       if (!*alive) {
                                                           return;
                                                       }
                                                       if (error) {
                                                           FlagForRetry();
                                                       } else {
                                                           AuthStateChanged();
                                                       }
                                                   });
        });
        return;
    }
    // Without game services, a session the backend already holds is enough: its user is taken over
    // and no retry is needed.
    if (!_user && _auth.CurrentUser() != nullptr) {
        AuthStateChanged();
        return;
    }
    FlagForRetry();
}

void AuthControllerImpl::FlagForRetry() {
    // Keeps the first failure's time, so further failures do not push the retry back. Failures at
    // 1000 and 1040 give a retry on the first UpdateLoop from 1076 on, as the difference must
    // exceed 75.
    if (_flaggedForRetryTimestamp == -1) {
        _flaggedForRetryTimestamp = TimeController::Instance().GetTimestamp();
    }
}

void AuthControllerImpl::AuthStateChanged() {
    const Platform::AuthUser* current = _auth.CurrentUser();
    // A notice with a user while one is held and no attempt runs changes nothing; a notice without one always
    // counts, or the game would write as a user the backend no longer knows.
    if (current != nullptr && _user && !_isAuthenticating) {
        return;
    }
    const bool same = current == nullptr ? !_user.has_value() : _user.has_value() && *current == *_user;
    if (same) {
        _isAuthenticating = false;
        return;
    }
    if (current == nullptr) {
        _cachedSignedInStatus = false;
        // The user must go before the retry comes, since Authenticate returns at once while a user
        // is held and no attempt runs.
        _user.reset();
        FlagForRetry();
    } else {
        _user = *current;
        _cachedSignedInStatus = true;
    }
    _flaggedForAuthChangeEvent = true;
    _isAuthenticating = false;
}

void AuthControllerImpl::UpdateLoop(int64_t nowTimestamp) {
    if (_flaggedForRetryTimestamp != -1 && nowTimestamp - _flaggedForRetryTimestamp > RetryInterval) {
        // Cleared before the attempt, so that a failure inside it can set a new time.
        _flaggedForRetryTimestamp = -1;
        Authenticate();
    }
    if (_flaggedForAuthChangeEvent) {
        // Several changes between two calls give one event with the latest state. Clearing the
        // flag first keeps a change made by a listener for the next call.
        _flaggedForAuthChangeEvent = false;
        EventBus::AuthStateChanged(CurrentUser(), _cachedSignedInStatus);
        if (const Platform::AuthUser* user = CurrentUser()) {
            Platform::Log::SetMetadata("CloudUserId", user->UserId);
        }
    }
}

} // namespace Service
