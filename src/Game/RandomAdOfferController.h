#pragma once

#include <cstdint>

namespace Game {

// The random ad offers as the game flow drives them. The timed-offers issue provides the real controller;
// Instance is null until then and the game flow skips it.
class RandomAdOfferController {
public:
    virtual ~RandomAdOfferController() = default;

    static inline RandomAdOfferController* Instance = nullptr;

    // Every fixed step of its 223-step window of the slow cycle.
    virtual void Update(int64_t nowTimestamp) = 0;
    // With hasOfflineProgress, the next offer time is drawn anew and kept.
    virtual void OnApplicationResumed(bool hasOfflineProgress) = 0;
};

} // namespace Game
