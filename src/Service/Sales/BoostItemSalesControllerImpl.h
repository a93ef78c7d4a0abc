#pragma once

#include "Service/Sales/BoostItemSalesController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Service::Sales {

// The sales of the remote configuration's "boost_item_sales", read each time the configuration is fetched and
// again when one of their change times has passed.
class BoostItemSalesControllerImpl final : public BoostItemSalesController {
public:
    // serverNow gives the server time when the fetched configuration is read.
    explicit BoostItemSalesControllerImpl(std::function<int64_t()> serverNow);
    ~BoostItemSalesControllerImpl() override;
    BoostItemSalesControllerImpl(const BoostItemSalesControllerImpl&) = delete;
    BoostItemSalesControllerImpl& operator=(const BoostItemSalesControllerImpl&) = delete;

    void ProcessTimings(int64_t serverNow) override;
    const BoostItemSale* CurrentSale() const override { return _currentSale ? &*_currentSale : nullptr; }

    // Picks the current sale (among those not ended, the earliest start, the first listed on a tie), keeps the
    // next change time of each sale not ended, and announces what changed. A missing configuration changes
    // nothing.
    void ProcessConfig(const std::optional<BoostItemSalesConfig>& config, int64_t now);
    const std::vector<int64_t>& ChangeTimes() const { return _changeTimes; }

private:
    // The configuration as the remote configuration holds it now; none without one or when it cannot be read.
    static std::optional<BoostItemSalesConfig> ReadConfig();

    std::function<int64_t()> _serverNow;
    std::optional<BoostItemSale> _currentSale;
    std::vector<int64_t> _changeTimes;
};

} // namespace Service::Sales
