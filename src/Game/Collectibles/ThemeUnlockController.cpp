/*
 * Turns a new highest level into unlocked themes and tells the player about them. The delayed
 * level start leads to RaiseHighestLevel, which changes the run and the account and returns counts
 * per kind; Announce then raises the change event of each kind that gained something and adds a
 * floater leading to a popup. State is fully updated before the first announcement, so listeners
 * see the finished lists.
 */
#include "Game/Collectibles/ThemeUnlockController.h"

#include "EventBus.h"
#include "Game/Collectibles/CollectionModel.h"
#include "Game/FloaterType.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Game/RewardType.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Game::Collectibles {

namespace {

// Appends every theme of the table unlocked at the highest level and not yet held; how many were added.
int UnlockFrom(const CollectionModel::UnlockList& table, int highestLevel, std::vector<std::string>& unlocked,
               std::vector<std::string>* active) {
    int count = 0;
    for (const auto& [unlockLevel, id] : table) {
        // Entries below the highest level count too, not just those bound to it, so levels that
        // were jumped over still unlock their themes. Because the held list grows during the loop,
        // an id that stands twice in the table is added and counted once.
        if (unlockLevel > highestLevel || std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end()) {
            continue;
        }
        unlocked.emplace_back(id);
        // Passed for level themes, which become active as soon as they are unlocked; spark and
        // trail themes pass null and are just added to the collection.
        if (active != nullptr) {
            active->emplace_back(id);
        }
        ++count;
    }
    return count;
}

// The "Go there" buttons; the screens may be gone by the time one is tapped.
void ShowCollection(void (PresentationPort::*show)()) {
    // Looked up when the button is tapped, not when the popup is built.
    if (PresentationPort* screens = PresentationPort::Instance) {
        (screens->*show)();
    }
}
void ShowLevelThemes() {
    ShowCollection(&PresentationPort::ShowCollectionLevelThemes);
}
void ShowSparkThemes() {
    ShowCollection(&PresentationPort::ShowCollectionSparkThemes);
}
void ShowTrailThemes() {
    ShowCollection(&PresentationPort::ShowCollectionTrailThemes);
}

} // namespace

void ThemeUnlockController::Initialize() {
    EventBus::OnLevelStartedDelayed.Remove(&ThemeUnlockController::OnLevelStartedDelayed);
    EventBus::OnLevelStartedDelayed.Add(&ThemeUnlockController::OnLevelStartedDelayed);
}

const std::shared_ptr<Reward>& ThemeUnlockController::LevelThemeDisplayReward() {
    // Built on the first call and shared by the floaters of all three kinds.
    static const std::shared_ptr<Reward> reward = [] {
        auto icon = std::make_shared<Reward>();
        icon->RewardType = RewardType::LevelTheme;
        return icon;
    }();
    return reward;
}

ThemeUnlockController::Unlocked ThemeUnlockController::RaiseHighestLevel(GameState& gameState,
                                                                         Persistence::MetaState& metaState) {
    Unlocked unlocked;
    // Replaying a level at or below the highest changes nothing, so themes are handed out on a new
    // record alone.
    if (gameState.CurrentLevel <= gameState.MaxLevelReached) {
        return unlocked;
    }
    // Raised before the event check: an event run keeps its own highest level but unlocks no
    // themes. In the home game, going from 9 to 12 adds the themes with unlock levels up to 12
    // that aren't held yet.
    gameState.MaxLevelReached = gameState.CurrentLevel;
    if (gameState.IsEvent()) {
        return unlocked;
    }
    const int highest = gameState.MaxLevelReached;
    unlocked.levelThemes = UnlockFrom(CollectionModel::LevelThemeUnlockLevels(), highest, metaState.UnlockedLevelThemes,
                                      &metaState.ActiveLevelThemes);
    unlocked.sparkThemes =
        UnlockFrom(CollectionModel::SparkThemeUnlocks(), highest, metaState.UnlockedSparkThemes, nullptr);
    unlocked.trailThemes =
        UnlockFrom(CollectionModel::TrailThemeUnlocks(), highest, metaState.UnlockedTrailThemes, nullptr);
    return unlocked;
}

void ThemeUnlockController::OnLevelStartedDelayed() {
    // These copies keep the run and the account alive until the announcements are done, even if a
    // listener replaces either instance.
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    const std::shared_ptr<Persistence::MetaState> metaState = Persistence::MetaState::Instance;
    if (gameState == nullptr || metaState == nullptr) {
        return;
    }
    const Unlocked unlocked = RaiseHighestLevel(*gameState, *metaState);
    Announce(unlocked.levelThemes, &EventBus::LevelThemesChanged, &ShowLevelThemes);
    Announce(unlocked.sparkThemes, &EventBus::SparkThemeCollectionChanged, &ShowSparkThemes);
    Announce(unlocked.trailThemes, &EventBus::TrailThemeCollectionChanged, &ShowTrailThemes);
}

void ThemeUnlockController::Announce(int count, void (*raise)(), void (*showCollection)()) {
    if (count <= 0) {
        return;
    }
    // Comes before the screen check, so listeners hear of the change even when there is no screen
    // to show a floater.
    raise();
    PresentationPort* screens = PresentationPort::Instance;
    if (screens == nullptr) {
        return;
    }
    // The callback holds just a number and a function pointer, so it doesn't depend on anything
    // local to this call, and it looks up the screens again when it runs.
    screens->AddFloater(Game::FloaterType::ThemeUnlocked, LevelThemeDisplayReward(), [count, showCollection] {
        if (Game::PresentationPort::Instance == nullptr) {
            return true;
        }
        Game::GenericPopupContent content;
        content.Title = "Popups/NewThemePopupTitle";
        // If there is no text for the term, the term itself is shown. With a count of 3,
        // "{AMOUNT}" in the text becomes "3".
        content.Texts.push_back(Library::StringExtensions::ReplaceAll(
            Library::Loca::Get(
                Library::Loca::CountedTerm(count, "Popups/NewThemePopupBodyOne", "Popups/NewThemePopupBody"))
                .value_or("Popups/NewThemePopupBody"),
            "{AMOUNT}", std::to_string(count)));
        content.Buttons.push_back({"Main/ButtonLater", true, nullptr});
        content.Buttons.push_back({"Main/ButtonGoThere", true, showCollection});
        Game::PresentationPort::Instance->ShowGenericPopup(std::move(content));
        return true;
    });
}

} // namespace Game::Collectibles
