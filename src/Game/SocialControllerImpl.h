#pragma once

#include "Game/PresentationPort.h"
#include "Game/SocialController.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Routine.h"

#include <string>
#include <vector>

namespace Platform {
class GameServices;
}

namespace Game {

// The gateway to the platform's game services: the automatic and the interactive sign-in, whose success starts the
// cloud sign-in, with a routine that notices a sign-in whose answer never came; and incremental achievements. A
// component of the main scene, so its routine ends with the scene.
class SocialControllerImpl final : public Platform::Component, public SocialController {
public:
    static constexpr double EnsureAuthenticatedSeconds = 3.0;

    explicit SocialControllerImpl(Platform::GameServices& gameServices);

    void Authenticate() override;
    void GameServicesManuallyAuthenticate() override;
    bool IsAuthenticated() const override { return _isAuthenticated; }
    void ReportAchievement(const std::string& gameServicesId, int increment,
                           std::function<void(bool)> callback) override;
    void ShowAchievements() override;
    // The overlay's rows: every achievement of the table with the steps the game services counted.
    std::vector<AchievementOverlayRow> AchievementRows() const;

    // The game services' answer to a sign-in.
    void OnAuthenticated(bool success, const std::string& error);

protected:
    void OnDestroy() override;

private:
    Platform::Routine EnsureAuthenticatedCallback();

    Platform::GameServices& _gameServices;
    bool _isAuthenticated = false;
    bool _destroyed = false;
};

} // namespace Game
