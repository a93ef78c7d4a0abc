#pragma once

#include <functional>
#include <string>

namespace Game {

// The platform game services as the game uses them: the sign-in that starts the cloud sign-in, and incremental
// achievements. The app installs SocialControllerImpl in the main scene; Instance is null without it and the
// sign-in is skipped.
class SocialController {
public:
    virtual ~SocialController() = default;

    static inline SocialController* Instance = nullptr;

    // Signs in to the game services; on success the cloud sign-in follows.
    virtual void Authenticate() = 0;
    // The interactive sign-in (the shop's sign-in button).
    virtual void GameServicesManuallyAuthenticate() = 0;
    virtual bool IsAuthenticated() const = 0;
    // Adds increment steps to the achievement with this game-services id; callback (when given) gets whether the
    // game services took it. Fails at once while signed out or for an empty id.
    virtual void ReportAchievement(const std::string& gameServicesId, int increment,
                                   std::function<void(bool)> callback) = 0;
    // The game services' own screen of the achievements with their steps; signed out, it asks for the sign-in.
    virtual void ShowAchievements() {}
#if defined(VELMORA_DEV_TOOLS)
    // The developer panel's reset of the platform's achievements; the platform here keeps none to reset.
    virtual void CheatResetAchievements() {}
#endif
};

} // namespace Game
