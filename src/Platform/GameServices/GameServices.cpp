#include "Platform/GameServices/GameServices.h"

#include "Platform/Crypto/RandomHex.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/Preferences.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>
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

// A player id and its line end.
constexpr OutsideFileKind PlayerFile{"game-services player file", 1024, false};

// The id the file holds; empty when there is no file or it holds no id.
std::string ReadPlayerFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return {};
    }
    std::string bytes;
    std::string error;
    if (!ReadOutsideFile(file, PlayerFile, bytes, &error)) {
        Log::Warning(error);
        return {};
    }
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
        bytes.pop_back();
    }
    if (!GameServices::IsValidPlayerId(bytes)) {
        Log::Warning("The game-services player file " + file.string() + " holds no player id");
        return {};
    }
    return bytes;
}

bool WritePlayerFile(const std::filesystem::path& file, const std::string& playerId) {
    std::string error;
    if (!WritePrivateFileAtomically(file, playerId + "\n", &error)) {
        Log::Error("The game-services player id cannot be kept: " + error);
        return false;
    }
    return true;
}

// The installation's player: the file's; else the one earlier versions kept in the preferences, moved to the file;
// else, when make is set, a new random one kept in the file. Empty when there is none.
std::string KeptPlayerId(const std::filesystem::path& file, bool make) {
    std::string playerId = ReadPlayerFile(file);
    const std::string old = Preferences::GetString(GameServices::PlayerIdKey, "");
    if (playerId.empty() && GameServices::IsValidPlayerId(old)) {
        if (!WritePlayerFile(file, old)) {
            return old; // stays where it is until it can be moved
        }
        playerId = old;
    }
    if (!playerId.empty() && Preferences::HasKey(GameServices::PlayerIdKey)) {
        Preferences::DeleteKey(GameServices::PlayerIdKey);
        Preferences::Save();
    }
    if (playerId.empty() && make) {
        playerId = RandomHex(16).value_or("");
        if (playerId.empty()) {
            Log::Error("No player id could be made; the game services stay signed out");
        } else {
            WritePlayerFile(file, playerId);
        }
    }
    return playerId;
}

} // namespace

bool GameServices::IsValidPlayerId(std::string_view text) {
    return !text.empty() && text.size() <= MaxPlayerIdLength && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

GameServices::GameServices(Poster post, std::filesystem::path playerFile) : post_(std::move(post)) {
    signInFails_ = Variable(SignInVariable).value_or("") == "fail";
    if (playerFile.empty()) {
        playerFile = DataFolder::Get() / PlayerFileName;
    }
    const std::optional<std::string> given = Variable(PlayerIdVariable);
    const bool useGiven = given && !given->empty() && IsValidPlayerId(*given);
    if (given && !given->empty() && !useGiven) {
        Log::Warning(std::string(PlayerIdVariable) + " is not a player id (1 to 128 of A-Z, a-z, 0-9, _ and -); "
                                                     "the installation's own is used");
    }
    playerId_ = KeptPlayerId(playerFile, !useGiven);
    if (useGiven) {
        playerId_ = *given;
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
