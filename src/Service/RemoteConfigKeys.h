#pragma once

#include <string_view>

namespace Service {

// The remote-configuration keys the game knows.
struct RemoteConfigKeys {
    RemoteConfigKeys() = delete;

    // Cloud save keeps its own 180 s; nothing reads this one.
    static constexpr std::string_view CloudSyncIntervalSeconds = "cloud_sync_interval_seconds";
    static constexpr std::string_view AppVersions = "app_versions";
    static constexpr std::string_view RemoteEvents = "remote_events";
    static constexpr std::string_view IapShopConfig = "shop_config";
    static constexpr std::string_view BoostItemSales = "boost_item_sales";
    static constexpr std::string_view NimbraControlsPricePrisms = "nimbra_controls_price";
};

} // namespace Service
