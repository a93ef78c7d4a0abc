/*
 * Answers sign-in, access-code and achievement requests from local state: two environment
 * variables, the preferences and a player id settled in the constructor. Each request works out
 * its result at once and leaves only the delivery to the poster, so callbacks run when the poster
 * runs them. Authenticate must have been answered with Success before an access code is non-empty
 * or steps are counted, because the signed-in flag is set inside the posted task.
 */
#include "Platform/GameServices/GameServices.h"

#include "Platform/Crypto/RandomHex.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/Preferences.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace Platform {

namespace {

// The name is copied into a string because getenv needs a terminated one. A variable that is set
// but empty gives an empty string, not nullopt.
std::optional<std::string> Variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::string AchievementKey(const std::string& achievementId) {
    return "gs.achievement." + achievementId;
}

} // namespace

bool GameServices::IsValidPlayerId(std::string_view text) {
    return !text.empty() && text.size() <= MaxPlayerIdLength && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

GameServices::GameServices(Poster post) : post_(std::move(post)) {
    signInFails_ = Variable(SignInVariable).value_or("") == "fail";
    if (const std::optional<std::string> given = Variable(PlayerIdVariable); given && !given->empty()) {
        if (IsValidPlayerId(*given)) {
            playerId_ = *given;
            // An id from the environment is not stored, so the installation's own id is untouched
            // in the preferences.
            return;
        }
        Log::Warning(std::string(PlayerIdVariable) + " is not a player id (1 to 128 of A-Z, a-z, 0-9, _ and -); "
                                                     "the installation's own is used");
    }
    playerId_ = Preferences::GetString(PlayerIdKey, "");
    // The stored id is checked as well, so a missing or malformed one is replaced and saved.
    if (!IsValidPlayerId(playerId_)) {
        playerId_ = RandomHex(16).value_or("");
        if (playerId_.empty()) {
            Log::Error("No player id could be made; the game services stay signed out");
            return;
        }
        Preferences::SetString(PlayerIdKey, playerId_);
        Preferences::Save();
    }
}

int GameServices::AchievementSteps(const std::string& achievementId) const {
    return achievementId.empty() ? 0 : std::max(0, Preferences::GetInt(AchievementKey(achievementId), 0));
}

std::string_view GameServices::StatusName(SignInStatus status) {
    return status == SignInStatus::Success ? "Success" : "Canceled";
}

void GameServices::Authenticate(std::function<void(SignInStatus)> done) {
    const SignInStatus status = signInFails_ || playerId_.empty() ? SignInStatus::Canceled : SignInStatus::Success;
    // The task captures this, so the object must still exist when the poster runs it.
    post_([this, status, done = std::move(done)] {
        authenticated_ = authenticated_ || status == SignInStatus::Success;
        if (done) {
            done(status);
        }
    });
}

void GameServices::RequestServerSideAccess(std::function<void(std::string)> done) {
    // The code is fixed here; a sign-in answered before the callback runs does not change it.
    std::string code = authenticated_ ? playerId_ : std::string();
    post_([code = std::move(code), done = std::move(done)] {
        if (done) {
            done(code);
        }
    });
}

void GameServices::IncrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> done) {
    // Zero or negative steps are refused too, and done then gets false.
    const bool counted = authenticated_ && !achievementId.empty() && steps > 0;
    if (counted) {
        const std::string key = AchievementKey(achievementId);
        Preferences::SetInt(key, Preferences::GetInt(key, 0) + steps);
        Preferences::Save();
    }
    post_([counted, done = std::move(done)] {
        if (done) {
            done(counted);
        }
    });
}

} // namespace Platform
