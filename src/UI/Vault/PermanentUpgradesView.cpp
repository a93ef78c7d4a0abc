/*
 * Supplies fixed localized texts for the permanent upgrades tile, so a language change is the one
 * event that refreshes it.
 */
#include "UI/Vault/PermanentUpgradesView.h"

#include "EventBus.h"
#include "Library/Loca.h"

namespace UI::Vault {

TileLook PermanentUpgradesView::LookOf(const Game::GameState* /*gameState*/,
                                       const Game::Persistence::MetaState* /*metaState*/) {
    // Always open; whether the button takes taps is the layout's matter.
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/EnhancementsTitle");
    look.Description = Library::Loca::Get("Vault/EnhancementsDesc").value_or(std::string());
    look.ButtonText = Library::Loca::GetUpper("Main/ButtonShow");
    return look;
}

// Both arguments are null because LookOf reads neither; code added there that uses them would need
// the live instances passed here.
TileLook PermanentUpgradesView::Look() const {
    return LookOf(nullptr, nullptr);
}

void PermanentUpgradesView::Subscribe() {
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
}

void PermanentUpgradesView::Unsubscribe() {
    EventBus::OnLanguageChanged.Remove(this);
}

} // namespace UI::Vault
