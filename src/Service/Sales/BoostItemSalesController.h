#pragma once

#include <cstdint>

namespace Service::Sales {

// The timed boost-item sales as the game flow drives them. The sales issue provides the real controller; Instance
// is null until then and the timer loop skips it.
class BoostItemSalesController {
public:
    virtual ~BoostItemSalesController() = default;

    static inline BoostItemSalesController* Instance = nullptr;

    // Reprocesses the sales when one of their update times lies before serverNow.
    virtual void ProcessTimings(int64_t serverNow) = 0;
};

} // namespace Service::Sales
