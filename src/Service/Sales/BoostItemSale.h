#pragma once

#include "Game/BoostType.h"
#include "Service/Sales/BoostItemSaleStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Service::Sales {

// One boost item on sale and its premium price while the sale runs.
struct BoostItemSaleEntry {
    Game::BoostType BoostType = Game::BoostType::SpeedUp;
    int SaleCost = 0;
};

// A timed sale of boost items (server unix seconds): announced, then running, then over.
struct BoostItemSale {
    std::string Id;
    int64_t AnnouncementTimestamp = 0;
    int64_t StartTimestamp = 0;
    int64_t EndTimestamp = 0;
    // Shown as it stands (its markup is not read).
    std::string Text;
    std::vector<BoostItemSaleEntry> Entries;

    BoostItemSaleStatus GetStatus(int64_t now) const;
    // The sale entry of a boost type; null when the sale does not list it.
    const BoostItemSaleEntry* EntryOf(Game::BoostType type) const;
};

// The "boost_item_sales" configuration.
struct BoostItemSalesConfig {
    std::vector<BoostItemSale> Sales;

    // None (with the reason) for a text that is not such a configuration; entries naming no boost type, or
    // negative prices, refuse the text.
    static std::optional<BoostItemSalesConfig> Parse(std::string_view text, std::string* error);
};

} // namespace Service::Sales
