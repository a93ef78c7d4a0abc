/*
 * Fills the restart tile, whose button also shows the uncollected soulballs of the running game.
 * It refreshes on game state changes for the amount, and on language and number format changes for
 * the way it is written.
 */
#include "UI/Vault/RestartView.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Library/Loca.h"

namespace UI::Vault {

TileLook RestartView::LookOf(const Game::GameState* gameState, const Game::Persistence::MetaState* /*metaState*/) {
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/RestartTitle");
    look.Description = Library::Loca::Get("Vault/RestartDesc").value_or(std::string());
    // No running state counts as 0 soulballs, and the tile remains tappable.
    const double soulballs = gameState != nullptr ? gameState->Soulballs() : 0.0;
    // The button text has two lines: the show label, then the amount and its caption at 75% size.
    // The size tag opened here must be closed after the caption.
    look.ButtonText = Library::Loca::GetUpper("Main/ButtonShow") + "\n<size=75%>" + Game::Format::Soulballs(soulballs) +
                      " " + Library::Loca::GetUpper("Vault/RestartUncollected") + "</size>";
    look.Interactable = true;
    return look;
}

TileLook RestartView::Look() const {
    return LookOf(Game::GameState::Instance.get(), nullptr);
}

void RestartView::Subscribe() {
    EventBus::OnGameStateChanged.Add(this, [this](Game::GameState&) { Refresh(); });
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
    EventBus::OnNumberFormatChanged.Add(this, [this] { Refresh(); });
}

void RestartView::Unsubscribe() {
    EventBus::OnGameStateChanged.Remove(this);
    EventBus::OnLanguageChanged.Remove(this);
    EventBus::OnNumberFormatChanged.Remove(this);
}

} // namespace UI::Vault
