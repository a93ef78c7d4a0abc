#pragma once

#include "Service/Sales/BoostItemSale.h"

#include <cstdint>

namespace Service::Sales {

// The timed boost-item sales: which sale the player sees, announced on the hub (BoostItemSaleUpdated) whenever its
// status changes. The app installs BoostItemSalesControllerImpl; Instance is null without online services, and
// the timer loop and the boost-items tab then go without sales.
class BoostItemSalesController {
public:
    virtual ~BoostItemSalesController() = default;

    static inline BoostItemSalesController* Instance = nullptr;

    // Reprocesses the sales when one of their update times lies before serverNow.
    virtual void ProcessTimings(int64_t serverNow) = 0;
    // The sale shown to the player; null when there is none.
    virtual const BoostItemSale* CurrentSale() const = 0;
};

} // namespace Service::Sales
