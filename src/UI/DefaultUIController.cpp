/*
 * Answers requests for popups and pages with a log line instead of drawing anything. Most methods
 * only pass a description to Shown; the reward ceremony also changes the game state, by applying
 * the reward and running the caller's callback.
 */
#include "UI/DefaultUIController.h"

#include "Game/Reward.h"
#include "Platform/Log/Log.h"

#include <string>

namespace UI {

namespace {
// The view is copied into a string because it can't be joined to one with + directly. It is read
// only during the call, so callers may pass temporaries.
void Shown(std::string_view what) {
    Platform::Log::Info("UI (not built yet): " + std::string(what));
}
} // namespace

void DefaultUIController::SetTabBalls() {
    Shown("sparks tab");
}

void DefaultUIController::ShowResetCeremony(int numAscensions,
                                            const Game::Persistence::Statistics::GameStatistics& /*gameStatistics*/,
                                            const Game::Persistence::Statistics::MetaStatistics& /*metaStatistics*/) {
    Shown("reset ceremony after ascension " + std::to_string(numAscensions));
}

void DefaultUIController::ShowGiftObstacleReward(Game::WorldPoint /*position*/, std::shared_ptr<Game::Reward> reward,
                                                 std::function<void()> /*doneCallback*/) {
    // Without a floater there is no tap: the reward stays pending in the run's uncollected rewards.
    Shown("gift reward " + (reward != nullptr ? reward->ToString() : std::string("null")));
}

// Applies the reward before the callback, so the callback already finds it in the state. A null
// reward grants nothing but still runs the callback, so a caller waiting for the end of the
// ceremony can go on.
void DefaultUIController::ShowRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                                             const std::string& /*iapProductId*/) {
    if (reward != nullptr) {
        Shown("reward ceremony " + reward->ToString());
        reward->Apply();
        // A random fragment reward only draws its skill on the first apply.
        if (!reward->IsApplied()) {
            reward->Apply();
        }
    }
    if (callback) {
        callback();
    }
}

// Logs the terms as they come, without looking up their translation, so this line shows keys where
// ShowBanderoleExplicitly shows finished text.
void DefaultUIController::ShowBanderole(const std::string& term, const std::string& subterm) {
    Shown("banner " + term + " " + subterm);
}

void DefaultUIController::ShowBanderoleExplicitly(const std::string& text, const std::string& subtext) {
    Shown("banner " + text + " " + subtext);
}

void DefaultUIController::ShowNotEnoughPrismsPopup() {
    Shown("not enough premium popup");
}

void DefaultUIController::ShowEventDetailsPopup(Model::EventGameStates::EventState* /*eventState*/) {
    Shown("event details popup");
}

void DefaultUIController::ShowBoostItems() {
    Shown("boost items");
}

void DefaultUIController::ShowChangelog() {
    Shown("changelog");
}

void DefaultUIController::ShowCollectionLevelThemes() {
    Shown("level themes collection");
}

void DefaultUIController::ShowCollectionSparkThemes() {
    Shown("spark themes collection");
}

void DefaultUIController::ShowCollectionTrailThemes() {
    Shown("trail themes collection");
}

void DefaultUIController::ShowIapShop() {
    Shown("shop");
}

void DefaultUIController::ShowPermanentUpgrades() {
    Shown("permanent upgrades");
}

void DefaultUIController::ShowSoulballsPopup() {
    Shown("ascension page");
}

} // namespace UI
