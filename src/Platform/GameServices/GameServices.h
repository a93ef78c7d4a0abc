#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Platform {

// The platform's game services, stood in for on the desktop: every installation is a player with an id of its own
// (random, kept in a file of the data folder that only this user may read, since the id is the credential the
// backend's sign-in takes; VELMORA_PLAYER_ID sets it, so that two installations can be one player), the
// automatic sign-in succeeds unless VELMORA_GAME_SERVICES_SIGN_IN is "fail", the server access code that the
// backend's sign-in takes is the player's credential, and incremental achievements are counted in the preferences.
// Every answer comes later, on the main thread, through the poster given.
class GameServices {
public:
    enum class SignInStatus { Success, Canceled };

    // The file in the data folder that keeps the player id (mode 0600), and the preference where earlier versions
    // kept it: one found there is moved to the file at the start, so the installation stays the same player.
    static constexpr std::string_view PlayerFileName = "game-services-player";
    static constexpr std::string_view PlayerIdKey = "gs.playerId";
    static constexpr std::string_view PlayerIdVariable = "VELMORA_PLAYER_ID";
    static constexpr std::string_view SignInVariable = "VELMORA_GAME_SERVICES_SIGN_IN";
    // Player ids set from outside are at most this long and of these characters, so they fit a request as given.
    static constexpr std::size_t MaxPlayerIdLength = 128;

    using Poster = std::function<void(std::function<void()>)>;

    // Reads the settings: the player id (made and kept in playerFile when there is none; DataFolder's
    // PlayerFileName when empty) and whether sign-in fails.
    explicit GameServices(Poster post, std::filesystem::path playerFile = {});

    // The automatic sign-in; the answer comes later.
    void Authenticate(std::function<void(SignInStatus)> done);
    bool IsAuthenticated() const { return authenticated_; }
    // The one-time code for the backend's sign-in; empty when not signed in.
    void RequestServerSideAccess(std::function<void(std::string code)> done);
    // Adds steps to the achievement's count; the answer is false when not signed in or the id is empty.
    void IncrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> done);
    // The steps counted so far for the achievement (as its overlay shows them); 0 for one never incremented.
    int AchievementSteps(const std::string& achievementId) const;

    static std::string_view StatusName(SignInStatus status);
    // Whether text may serve as a player id: 1 to MaxPlayerIdLength of [A-Za-z0-9_-].
    static bool IsValidPlayerId(std::string_view text);

private:
    Poster post_;
    std::string playerId_;
    bool signInFails_ = false;
    bool authenticated_ = false;
};

} // namespace Platform
