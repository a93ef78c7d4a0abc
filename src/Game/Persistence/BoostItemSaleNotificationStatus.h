#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Game::Persistence {

// Which timed boost-item sales were already announced to the player, by sale id.
struct BoostItemSaleNotificationStatus {
    std::vector<std::string> Announced;

    bool HasAlreadyAnnounced(std::string_view saleId) const;
    // Appends the id unless it is there already.
    void SetAnnounced(std::string_view saleId);
    // Removes the first occurrence of the id, if any.
    void ClearBoostItemSale(std::string_view saleId);
};

} // namespace Game::Persistence
