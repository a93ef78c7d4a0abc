/*
 * Decides whether the chapters tile is open and what it says, from the running game state alone.
 * LookOf works through the cases in order: no state, live event, then normal progress. A language
 * change or a switch of game state triggers a refresh.
 */
#include "UI/Vault/ChaptersView.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Library/Loca.h"

namespace UI::Vault {

namespace {

constexpr int ChaptersOpenMaxLevel = 100;

} // namespace

TileLook ChaptersView::LookOf(const Game::GameState* gameState, const Game::Persistence::MetaState* /*metaState*/) {
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/ChaptersTitle");
    if (gameState == nullptr) {
        look.ButtonText = Library::Loca::GetUpper("Main/ButtonSoon");
        return look;
    }
    // Tested before progress, so an event state stays closed even with enough levels or
    // ascensions.
    if (gameState->IsEvent()) {
        look.Description = Library::Loca::Get("Vault/ChaptersDescInEvent").value_or(std::string());
        look.ButtonText = Library::Loca::GetUpper("Main/ButtonShow");
        look.Interactable = false;
        return look;
    }
    look.Description = Library::Loca::Get("Vault/ChaptersDesc").value_or(std::string());
    // Level 99 without an ascension is closed and level 100 is open; one ascension opens it at any
    // level.
    const bool open = gameState->MaxLevelReached >= ChaptersOpenMaxLevel || gameState->NumAscensions > 0;
    look.ButtonText = Library::Loca::GetUpper(open ? "Main/ButtonShow" : "Main/ButtonSoon");
    look.Interactable = open;
    return look;
}

TileLook ChaptersView::Look() const {
    return LookOf(Game::GameState::Instance.get(), nullptr);
}

void ChaptersView::Subscribe() {
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
    EventBus::OnGameStateSwitched.Add(this, [this] { Refresh(); });
}

void ChaptersView::Unsubscribe() {
    EventBus::OnLanguageChanged.Remove(this);
    EventBus::OnGameStateSwitched.Remove(this);
}

} // namespace UI::Vault
