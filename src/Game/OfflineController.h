#pragma once

#include <cstdint>

namespace Game {

// The offline-progress calculation as the clock sees it: while it runs, device time is the moment the
// calculation has reached. The game-flow issue provides the real controller; Instance is null until then.
class OfflineController {
public:
    virtual ~OfflineController() = default;

    static OfflineController* Instance;

    virtual bool IsCalculating() const = 0;
    virtual int64_t CurrentCalculationTimestamp() const = 0;
};

} // namespace Game
