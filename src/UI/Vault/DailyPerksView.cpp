/*
 * Shows the daily perks tile as open or coming soon, depending only on the account's perk state.
 * Language changes and perk updates trigger a refresh that evaluates it again.
 */
#include "UI/Vault/DailyPerksView.h"

#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"

namespace UI::Vault {

TileLook DailyPerksView::LookOf(const Game::GameState* /*gameState*/, const Game::Persistence::MetaState* metaState) {
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/DailyPerksTitle");
    look.Description = Library::Loca::Get("Vault/DailyPerksDesc").value_or(std::string());
    // The order of the tests matters: the account and its perks object may each be null, and
    // either one missing means closed.
    const bool open =
        metaState != nullptr && metaState->DailyPerks != nullptr && metaState->DailyPerks->HasDailyPerksUnlocked();
    look.ButtonText = Library::Loca::GetUpper(open ? "Main/ButtonShow" : "Main/ButtonSoon");
    look.Interactable = open;
    return look;
}

TileLook DailyPerksView::Look() const {
    return LookOf(nullptr, Game::Persistence::MetaState::Instance.get());
}

void DailyPerksView::Subscribe() {
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
    EventBus::OnDailyPerksUpdated.Add(this, [this] { Refresh(); });
}

void DailyPerksView::Unsubscribe() {
    EventBus::OnLanguageChanged.Remove(this);
    EventBus::OnDailyPerksUpdated.Remove(this);
}

} // namespace UI::Vault
