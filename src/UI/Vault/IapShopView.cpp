#include "UI/Vault/IapShopView.h"

#include "EventBus.h"
#include "Library/Loca.h"

namespace UI::Vault {

TileLook IapShopView::LookOf(const Game::GameState* /*gameState*/, const Game::Persistence::MetaState* /*metaState*/) {
    // Always open; whether the button takes taps is the layout's matter.
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/IapShopTitle");
    look.Description = Library::Loca::Get("Vault/IapShopDesc").value_or(std::string());
    look.ButtonText = Library::Loca::GetUpper("Main/ButtonShow");
    return look;
}

TileLook IapShopView::Look() const {
    return LookOf(nullptr, nullptr);
}

void IapShopView::Subscribe() {
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
}

void IapShopView::Unsubscribe() {
    EventBus::OnLanguageChanged.Remove(this);
}

} // namespace UI::Vault
