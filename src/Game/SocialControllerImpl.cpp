/*
 * Signs the player in to the platform's game services, hands a success on to the cloud sign-in,
 * and relays achievement steps and the achievements overlay. Sign-in answers arrive through
 * callbacks or, after the automatic sign-in, through a polling routine, and they all end in
 * OnAuthenticated, which sets the flag the other methods test. Callbacks can outlive the
 * component, so each checks that it still exists and is not destroyed before touching it.
 */
#include "Game/SocialControllerImpl.h"

#include "Platform/GameServices/GameServices.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Wait.h"
#include "Service/Achievements/AchievementsControllerImpl.h"
#include "Service/AuthController.h"

#include <algorithm>
#include <limits>

#include <memory>
#include <utility>

namespace Game {

SocialControllerImpl::SocialControllerImpl(Platform::GameServices& gameServices) : _gameServices(gameServices) {}

// The flag is needed besides the weak pointer: a destroyed component may still be held by a shared
// pointer, and late answers must then be dropped too.
void SocialControllerImpl::OnDestroy() {
    _destroyed = true;
    // Clears the pointer only if it is this controller, so another one installed meanwhile stays
    // in effect.
    if (SocialController::Instance == this) {
        SocialController::Instance = nullptr;
    }
}

void SocialControllerImpl::Authenticate() {
    if (_isAuthenticated) {
        return;
    }
    StartRoutine(EnsureAuthenticatedCallback());
    const std::weak_ptr<Platform::Component> self = weak_from_this();
    _gameServices.Authenticate([this, self](Platform::GameServices::SignInStatus status) {
        if (!self.expired() && !_destroyed) {
            OnAuthenticated(status == Platform::GameServices::SignInStatus::Success,
                            std::string(Platform::GameServices::StatusName(status)));
        }
    });
}

// Unlike Authenticate, this asks again even when already signed in and starts no polling routine.
void SocialControllerImpl::GameServicesManuallyAuthenticate() {
    const std::weak_ptr<Platform::Component> self = weak_from_this();
    _gameServices.Authenticate([this, self](Platform::GameServices::SignInStatus status) {
        if (!self.expired() && !_destroyed) {
            OnAuthenticated(status == Platform::GameServices::SignInStatus::Success,
                            std::string(Platform::GameServices::StatusName(status)));
        }
    });
}

Platform::Routine SocialControllerImpl::EnsureAuthenticatedCallback() {
    // Also ends when a callback has set the flag during the wait; a failed answer leaves it
    // polling.
    while (!_isAuthenticated) {
        if (_gameServices.IsAuthenticated()) {
            OnAuthenticated(true, "");
            co_return;
        }
        co_await Platform::WaitSeconds(EnsureAuthenticatedSeconds);
    }
}

void SocialControllerImpl::OnAuthenticated(bool success, const std::string& error) {
    // A failure also clears an earlier success, so reports are refused until a sign-in succeeds
    // again.
    _isAuthenticated = success;
    if (success) {
        if (Service::AuthController::Instance != nullptr) {
            Service::AuthController::Instance->Authenticate();
        }
        return;
    }
    Platform::Log::Warning("[SOCIAL] Social Login Failed: \"" + error + "\"");
}

std::vector<AchievementOverlayRow> SocialControllerImpl::AchievementRows() const {
    std::vector<AchievementOverlayRow> rows;
    for (const Service::Achievements::AchievementConfig& config :
         Service::Achievements::AchievementsControllerImpl::Table()) {
        // At least one step, so a MaxLevel of 0 still gives a row out of 1.
        const int maxSteps = std::max(1, config.MaxLevel);
        const int steps = std::min(_gameServices.AchievementSteps(std::string(config.GameServicesId)), maxSteps);
        if (config.Goal > 0) {
            // One step on the console: the list counts toward it with the game's own counter.
            const auto goal = static_cast<int>(std::min<int64_t>(config.Goal, std::numeric_limits<int>::max()));
            const int64_t counted = Service::Achievements::AchievementsControllerImpl::Counter(config.Type);
            // With a goal of 500 and a counter of 120 the row shows 120 of 500. Once the game
            // services have all steps it shows 500 of 500, whatever the counter says.
            const int shown = steps >= maxSteps ? goal : static_cast<int>(std::clamp<int64_t>(counted, 0, goal));
            rows.push_back({"Achievements/" + std::string(config.Name), shown, goal});
            continue;
        }
        rows.push_back({"Achievements/" + std::string(config.Name), steps, maxSteps});
    }
    return rows;
}

void SocialControllerImpl::ShowAchievements() {
    if (PresentationPort::Instance == nullptr) {
        return;
    }
    if (_isAuthenticated) {
        PresentationPort::Instance->ShowAchievementsOverlay(AchievementRows(), true);
        return;
    }
    // Signed out, the game services ask for the sign-in first: the list once in, their notice when it fails.
    const std::weak_ptr<Platform::Component> self = weak_from_this();
    _gameServices.Authenticate([this, self](Platform::GameServices::SignInStatus status) {
        if (self.expired() || _destroyed) {
            return;
        }
        const bool success = status == Platform::GameServices::SignInStatus::Success;
        OnAuthenticated(success, std::string(Platform::GameServices::StatusName(status)));
        // Looked up again because the port may have gone while the sign-in was running.
        if (PresentationPort::Instance != nullptr) {
            PresentationPort::Instance->ShowAchievementsOverlay(
                success ? AchievementRows() : std::vector<AchievementOverlayRow>{}, success);
        }
    });
}

void SocialControllerImpl::ReportAchievement(const std::string& gameServicesId, int increment,
                                             std::function<void(bool)> callback) {
    if (!_isAuthenticated || gameServicesId.empty()) {
        // Calling an empty std::function would throw.
        if (callback) {
            callback(false);
        }
        return;
    }
    _gameServices.IncrementAchievement(gameServicesId, increment, std::move(callback));
}

} // namespace Game
