/*
 * Decides whether the collections tile is open, combining progress in the running game with the
 * themes unlocked on the account. Either source may be null and then simply does not help to open
 * the tile. A live event overrides both. Changes or switches of the game state and language
 * changes trigger a refresh.
 */
#include "UI/Vault/CollectionsView.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"

namespace UI::Vault {

namespace {

// Levels up to this one keep the collections closed on a first run.
constexpr int CollectionsClosedUpToLevel = 74;

} // namespace

TileLook CollectionsView::LookOf(const Game::GameState* gameState, const Game::Persistence::MetaState* metaState) {
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/CollectionTitle");
    const bool inEvent = gameState != nullptr && gameState->IsEvent();
    look.Description =
        Library::Loca::Get(inEvent ? "Vault/ChaptersDescInEvent" : "Vault/CollectionDesc").value_or(std::string());
    // An event returns before any button text is set, so the tile carries only its title and event
    // description.
    if (inEvent) {
        look.Interactable = false;
        return look;
    }
    bool open = false;
    if (gameState != nullptr) {
        // With no ascension, level 74 is still closed and level 75 opens the tile.
        open = gameState->NumAscensions > 0 || gameState->CurrentLevel > CollectionsClosedUpToLevel;
    }
    if (metaState != nullptr) {
        // A theme list counts from its second entry on, so one single theme in each list opens
        // nothing. This can only add to the result above, never close a tile the run has opened.
        open = open || metaState->UnlockedLevelThemes.size() > 1 || metaState->UnlockedSparkThemes.size() > 1 ||
               metaState->UnlockedTrailThemes.size() > 1;
    }
    look.ButtonText = Library::Loca::GetUpper(open ? "Main/ButtonShow" : "Main/ButtonSoon");
    look.Interactable = open;
    return look;
}

TileLook CollectionsView::Look() const {
    return LookOf(Game::GameState::Instance.get(), Game::Persistence::MetaState::Instance.get());
}

void CollectionsView::Subscribe() {
    EventBus::OnGameStateChanged.Add(this, [this](Game::GameState&) { Refresh(); });
    EventBus::OnGameStateSwitched.Add(this, [this] { Refresh(); });
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
}

void CollectionsView::Unsubscribe() {
    EventBus::OnGameStateChanged.Remove(this);
    EventBus::OnGameStateSwitched.Remove(this);
    EventBus::OnLanguageChanged.Remove(this);
}

} // namespace UI::Vault
