#pragma once

#include "Service/RemoteConfigController.h"

#include <memory>
#include <optional>
#include <string>

namespace Platform::Backend {
class BackendRemoteConfig;
}

namespace Service {

// Once per start: the in-code defaults, then the backend's values fetched and activated, then the update prompt
// when "app_versions" announces a newer build, the sales configuration and the remote events kept, and
// RemoteConfigFetched. A failed fetch is logged and made again at the next sign-in.
class RemoteConfigControllerImpl final : public RemoteConfigController {
public:
    static constexpr int64_t DefaultCloudSyncIntervalSeconds = 180;
    static constexpr int64_t DefaultNimbraControlsPricePrisms = 3000;

    explicit RemoteConfigControllerImpl(Platform::Backend::BackendRemoteConfig& config);
    ~RemoteConfigControllerImpl() override;

    void Initialize() override;
    void Refetch() override;
    int64_t GetLong(std::string_view key, int64_t fallback) const override;
    std::optional<std::string> GetString(std::string_view key) const override;

    // The last "boost_item_sales" text, for the sales once they are read; none before.
    const std::optional<std::string>& BoostItemSalesConfig() const { return _boostItemSalesConfig; }
    // The store page of this app ("market://details?id=" and the package id).
    static std::string StorePageUrl();

private:
    void ProcessAppVersions();
    void ProcessBoostItemSales();
    // The operators' remote events reach the remote-event controller; an unreadable list is logged and left out.
    void ProcessRemoteEvents();

    Platform::Backend::BackendRemoteConfig& _config;
    std::optional<std::string> _boostItemSalesConfig;
    bool _fetchFailed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service
