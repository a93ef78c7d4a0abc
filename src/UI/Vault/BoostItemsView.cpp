/*
 * Produces the texts of the boost items tile, adding a line with the number owned when there are
 * any. Look feeds the current account to LookOf, and the subscriptions call Refresh when the items
 * or the language change.
 */
#include "UI/Vault/BoostItemsView.h"

#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"

#include <string_view>

namespace UI::Vault {

namespace {

// Taking the address with auto compiles only while ReplaceAll has a single overload, and default
// arguments do not carry over through the pointer.
constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

} // namespace

TileLook BoostItemsView::LookOf(const Game::GameState* /*gameState*/, const Game::Persistence::MetaState* metaState) {
    long long owned = 0;
    if (metaState != nullptr) {
        for (const Game::BoostItem& item : metaState->BoostItems) {
            // Amounts are summed over all entries: 2, 0 and 3 give 5. A null account counts as
            // owning none.
            owned += item.Amount;
        }
    }
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Boosts/BoostItemView/BoostItemsTitle");
    std::string description = Library::Loca::Get("Boosts/BoostItemView/BoostItemsDesc").value_or(std::string());
    if (owned > 0) {
        description += '\n';
        description +=
            ReplaceAll(Library::Loca::Get("Boosts/BoostItemView/BoostItemsDescExtra").value_or(std::string()),
                       "{[AMOUNT]}", std::to_string(owned));
    }
    look.Description = std::move(description);
    look.ButtonText = Library::Loca::GetUpper("Main/ButtonShow");
    return look;
}

TileLook BoostItemsView::Look() const {
    return LookOf(nullptr, Game::Persistence::MetaState::Instance.get());
}

void BoostItemsView::Subscribe() {
    EventBus::OnBoostItemsChanged.Add(this, [this] { Refresh(); });
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
}

// Handlers are removed by their owner, as the lambdas passed to Add cannot be named again.
void BoostItemsView::Unsubscribe() {
    EventBus::OnBoostItemsChanged.Remove(this);
    EventBus::OnLanguageChanged.Remove(this);
}

} // namespace UI::Vault
