#pragma once

#include <cstdint>

namespace Game {

// The random finds as the game flow drives them. The timed-offers issue provides the real controller;
// Instance is null until then and the game flow skips it.
class RandomFindController {
public:
    virtual ~RandomFindController() = default;

    static inline RandomFindController* Instance = nullptr;

    // Every fixed step of its 223-step window of the slow cycle.
    virtual void Update(int64_t nowTimestamp) = 0;
    // Restarts the wait for the next find.
    virtual void OnApplicationResumed() = 0;
};

} // namespace Game
