#pragma once

#include "Game/GhostSparkController.h"
#include "Game/RandomAdOfferController.h"
#include "Game/RandomFindController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game {

class BoostModel;
class LootTable;
class Reward;

// A free reward in a floater every 90 to 300 s, from level 10 on (at once after an ascension).
class RandomFindControllerImpl final : public RandomFindController {
public:
    RandomFindControllerImpl();

    void Update(int64_t nowTimestamp) override;
    void OnApplicationResumed() override;

    bool HasPendingFind() const { return _hasPendingFind; }
    float NextDelay() const { return _nextDelay; }

private:
    void ShowPopup(std::shared_ptr<Reward> reward);
    void Finish();

    std::shared_ptr<bool> _life = std::make_shared<bool>(true);
    float _nextDelay = 30.0f;
    bool _hasPendingFind = false;
};

// A special spark for a rewarded video from level 35 on; the first one of a run is free.
class GhostSparkControllerImpl final : public GhostSparkController {
public:
    GhostSparkControllerImpl();
    ~GhostSparkControllerImpl() override;
    GhostSparkControllerImpl(const GhostSparkControllerImpl&) = delete;
    GhostSparkControllerImpl& operator=(const GhostSparkControllerImpl&) = delete;

    void Update(int64_t nowTimestamp) override;
    void OnApplicationResumed() override;
    // Starts the special spark, or prolongs the running one.
    void SpawnOrProlongSpecialSpark(const BoostModel& boostModel);

    bool HasPendingFind() const { return _hasPendingFind; }
    int64_t NextDelay() const { return _nextDelay; }
    // When the first, free offer of the run comes; 0 until it has been drawn.
    int64_t FirstOfferAt() const { return _firstOfferAt; }

private:
    void ShowPopup(const BoostModel& boostModel, bool isFirst);

    std::shared_ptr<bool> _life = std::make_shared<bool>(true);
    int64_t _nextDelay = 180;
    int64_t _firstOfferAt = 0;
    bool _hasPendingFind = false;
    bool _adFailure = false;
    bool _adSuccess = false;
    // Set by a button or an ad: the popup's close then means no refusal.
    bool _answered = false;
};

// A reward from a loot table for a rewarded video from level 50 on, every 90 to 180 s; each refusal of the app run
// makes the next wait longer.
class RandomAdOfferControllerImpl final : public RandomAdOfferController {
public:
    RandomAdOfferControllerImpl();

    void Update(int64_t nowTimestamp) override;
    void OnApplicationResumed(bool hasOfflineProgress) override;

    static int64_t GetNextAdOfferTimestamp();
    static int64_t GetNextAdOfferDeniedTimestamp();
    // The conversion table for players who watched at most 2 videos, at every 11th refusal from the first offer on.
    static const LootTable& TableFor(int numAdsWatched, int adOffersDenied);

    bool HasPendingOffer() const { return _hasPendingOffer; }
    int64_t NextAdOfferTimestamp() const { return _nextAdOfferTimestamp; }
    int DenialCounter() const { return _denialCounter; }

private:
    void ShowPopup(std::shared_ptr<Reward> reward);
    void Refuse(const Reward& reward);

    std::shared_ptr<bool> _life = std::make_shared<bool>(true);
    int64_t _nextAdOfferTimestamp = 0;
    bool _hasPendingOffer = false;
    bool _adFailure = false;
    bool _adSuccess = false;
    bool _answered = false;
    int _denialCounter = 0;
};

// Ghost-spark and ad offers stay away while the ads-free bundle runs, unless the player asked for them.
bool AdOffersSuppressed();

} // namespace Game
