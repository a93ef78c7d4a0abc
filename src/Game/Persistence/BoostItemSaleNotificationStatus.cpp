/*
 * Keeps the announced sale ids in a plain list, searched from the front; SetAnnounced looks first,
 * so announcing an id twice stores it once.
 */
#include "Game/Persistence/BoostItemSaleNotificationStatus.h"

#include <algorithm>

namespace Game::Persistence {

bool BoostItemSaleNotificationStatus::HasAlreadyAnnounced(std::string_view saleId) const {
    return std::find(Announced.begin(), Announced.end(), saleId) != Announced.end();
}

void BoostItemSaleNotificationStatus::SetAnnounced(std::string_view saleId) {
    if (!HasAlreadyAnnounced(saleId)) {
        Announced.emplace_back(saleId);
    }
}

void BoostItemSaleNotificationStatus::ClearBoostItemSale(std::string_view saleId) {
    const auto found = std::find(Announced.begin(), Announced.end(), saleId);
    if (found != Announced.end()) {
        // With its only entry gone, the id counts as unannounced again.
        Announced.erase(found);
    }
}

} // namespace Game::Persistence
