#pragma once

#include <cstdint>

namespace Game {

// The ghost-spark and special-spark offers as the game flow drives them. The timed-offers issue provides the real
// controller; Instance is null until then and the game flow skips it.
class GhostSparkController {
public:
    virtual ~GhostSparkController() = default;

    static inline GhostSparkController* Instance = nullptr;

    // Every fixed step of its 223-step window of the slow cycle.
    virtual void Update(int64_t nowTimestamp) = 0;
    // Draws the wait for the next offer anew.
    virtual void OnApplicationResumed() = 0;
};

} // namespace Game
