/*
 * Computes damage, offline rates, prices and safe payouts from the current state of the game's
 * singletons, storing nothing itself. BallDamage is the base of the offline figures: the damage
 * rate and the soul-spark bonus multiply it by spark counts and speeds, then apply the offline
 * share. The money rate takes a finished damage rate as its argument. The safe formulas depend on
 * the MetaState passed in and share one set of level thresholds, below 2, exactly 2 and above 2,
 * repeated in several methods that must stay in step.
 */
#include "Game/Calculate.h"

#include "Game/Balancing.h"
#include "Game/BoostController.h"
#include "Game/ChapterController.h"
#include "Game/FieldPort.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/UpgradeController.h"
#include "Library/NumericCasts.h"
#include "Platform/Log/Log.h"
#include "Service/RemoteEvents/RemoteEventController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Game {

namespace {

// Stays below the largest double, about 1.797e308, so a price that overflows to infinity still
// comes out finite.
constexpr double PriceCap = 1e308;
// Special sparks of these kinds deal seven times the damage of the highest unlocked level.
constexpr double SpecialSparkDamageFactor = 7.0;
// Offline hit-rate factors of the drill and of the spawner's projectiles, applied as x first / second.
constexpr double DrillHits = 6.666666507720947;
constexpr double DrillFlightHits = 1.23;
constexpr double SpawnerHits = 12.5;
constexpr double SpawnerFlightHits = 2.303;
// The auto speed-up boost holds sparks at the upper speed times SpeedUpSpeed / MinimumSpeed (5.5 / 3), applied as
// x first / second.
constexpr double SpeedUpSpeed = 5.5;
constexpr double MinimumSpeed = 3.0;
constexpr int MaxSafeActions = 10000;
constexpr int SafeBaseSize = 10000;

const Skills::SkillEffects& SkillEffectsOf(int mergeLevel) {
    return Skills::SkillEffectController::Current().GetSkillEffects(mergeLevel);
}

// Spark speed v of the offline rates, before the boost speed factor.
double OfflineBaseSpeed() {
    // With the auto speed-up active the upper speed is used and raised by 5.5 / 3, so an upper
    // speed of 6 gives 11; otherwise sparks count at their lower speed.
    const UpgradeController& upgrades = UpgradeController::Current();
    if (BoostController::Current().AutoSpeedup) {
        return static_cast<double>(upgrades.BallSpeedMax) * SpeedUpSpeed / MinimumSpeed;
    }
    return static_cast<double>(upgrades.BallSpeedMin);
}

// w = v times the boost speed factor.
double OfflineSparkSpeed() {
    return OfflineBaseSpeed() * static_cast<double>(BoostController::Current().BallSpeed);
}

// A rate sum times the offline share, multiplied in this order: sum x (percentage + 1) x factor.
double WithOfflineShare(double sum) {
    // The percentage is a fraction added to 1: 0.5 raises the sum by half, whereas 50 would
    // multiply it by 51.
    return sum * (static_cast<double>(UpgradeController::Current().OfflineGainsPercentage) + 1.0) *
           Balancing::Instance().OfflineGainsFactor;
}

// Counts normal sparks only; this is the divisor of the per-spark averages, so callers must handle
// zero before dividing.
int AllSparks(GameState& state) {
    int count = 0;
    for (int level = 0; level < GameState::NumMergeLevels; ++level) {
        count += state.GetBallCountWithMergeLevel(level);
    }
    return count;
}

// Without a field there are no special sparks, so the offline rates fall back to the normal ones.
bool HasSpecialSpark(SpecialSparkType type) {
    const FieldPort* field = FieldPort::Instance;
    return field != nullptr && field->HasSpecialSpark(type);
}

// Level 3 gives 1.4 and each further level adds 0.1. Callers handle levels up to 2 themselves,
// since this line would give 1.3 for level 2 instead of 1.25.
float SafeLevelFactor(int safeLevel) {
    return static_cast<float>(safeLevel) * 0.1f + 1.1f;
}

} // namespace

double Calculate::BallDamage(int mergeLevel, SpecialSparkType specialSparkType, bool isCriticalHit) {
    // Checked before the game state, so an invalid type throws even while no game runs.
    if (specialSparkType < SpecialSparkType::None || specialSparkType > SpecialSparkType::Drill) {
        throw std::out_of_range("specialSparkType: " + std::to_string(static_cast<int>(specialSparkType)));
    }
    if (GameState::Instance == nullptr) {
        return 0.0;
    }
    GameState& state = *GameState::Instance;
    int lookupLevel = mergeLevel;
    int levelUps = 0;
    double sparkFactor = 1.0;
    // A merge level of 0 or more wins over the special type, which is then ignored. Only a
    // negative level leads to the switch.
    if (mergeLevel >= 0) {
        levelUps = state.GetBallUpgradeLevel(mergeLevel);
    } else {
        const int highest = state.GetHighestBallMergeLevel();
        switch (specialSparkType) {
        case SpecialSparkType::None:
            lookupLevel = 0;
            break;
        case SpecialSparkType::Ghost:
            // A ghost hits like a spark one merge level above the highest, but takes its level-ups
            // from the highest level itself.
            lookupLevel = highest + 1;
            levelUps = state.GetBallUpgradeLevel(highest);
            break;
        case SpecialSparkType::Spawner:
            // The spawner deals no damage of its own; its projectiles are a separate type, handled
            // below with the drill.
            return 0.0;
        case SpecialSparkType::SpawnerProjectile:
        case SpecialSparkType::Drill:
            lookupLevel = highest;
            levelUps = state.GetBallUpgradeLevel(highest);
            sparkFactor = SpecialSparkDamageFactor;
            break;
        }
    }
    const Balancing& balancing = Balancing::Instance();
    // A ghost above merge level 5 looks up level 6 in the damage table; the skill effects stop at level 5.
    const double critical = isCriticalHit ? SkillEffectsOf(lookupLevel).CriticalDamageFactor : 1.0;
    // Keeps the index inside the damage table, which must not be empty. The critical factor above
    // uses the unclamped level, while the skill damage factor below uses this clamped one.
    const int tableIndex = std::clamp(lookupLevel, 0, static_cast<int>(balancing.BallDamages.size()) - 1);
    const double tableDamage = balancing.BallDamages[static_cast<size_t>(tableIndex)];
    // Level-ups add linearly: a boost of 0.1 per level and 5 level-ups give a factor of 1.5.
    // Without level-ups the factor is 1.
    const double levelUpFactor =
        static_cast<double>(balancing.BallDamageBoostPerBallLevel * static_cast<float>(levelUps)) + 1.0;
    const UpgradeController& upgrades = UpgradeController::Current();
    // Soul sparks also add linearly: 100 of them at a combined bonus of 0.02 each give 100 x 0.02
    // + 1 = 3, and none give 1.
    const double soulFactor = (state.CollectedSoulballs + state.SoulballsBonus) *
                                  (balancing.BonusPerSoulBall + upgrades.SoulSparksEffectBonus) +
                              1.0;
    return BoostController::Current().BallDamage *
           (sparkFactor * (critical * tableDamage) * levelUpFactor * upgrades.BallDamage *
            SkillEffectsOf(tableIndex).BallDamage *
            Service::RemoteEvents::RemoteEventController::Current().DamageFactor * soulFactor);
}

int64_t Calculate::OfflineDurationSeconds() {
    // Tests the instances directly because this can be asked before they exist. The -1 lets a
    // caller tell that case from a real duration.
    if (UpgradeController::Instance == nullptr || ChapterController::Instance == nullptr ||
        BoostController::Instance == nullptr) {
        return -1;
    }
    const Balancing& balancing = Balancing::Instance();
    // The parts add up in seconds, and the prolong-offline boost contributes only while its flag
    // is set.
    return balancing.OfflineGainsCapInSeconds + UpgradeController::Instance->OfflineGainsDurationSeconds +
           ChapterController::Instance->OfflineTimeSeconds +
           (BoostController::Instance->OfflineTimeProlonged ? balancing.ProlongOfflineGainsSeconds : 0);
}

double Calculate::OfflineDamagePerSecond() {
    if (GameState::Instance == nullptr) {
        return 0.0;
    }
    GameState& state = *GameState::Instance;
    const double speed = OfflineSparkSpeed();
    double sum = 0.0;
    for (int level = state.GetHighestBallMergeLevel(); level >= 0; --level) {
        // Speed times damage of all sparks of the level times the skill speed: speed 4, damage 10,
        // 3 sparks and skill speed 1.5 give 4 x 30 x 1.5 = 180. Critical hits are left out.
        sum += speed * (BallDamage(level, SpecialSparkType::None, false) * state.GetBallCountWithMergeLevel(level)) *
               static_cast<double>(SkillEffectsOf(level).BallSpeed);
    }
    // Special sparks have no merge level, so their skill speed is looked up under -1.
    const double specialSpeed = static_cast<double>(SkillEffectsOf(-1).BallSpeed);
    if (HasSpecialSpark(SpecialSparkType::Ghost)) {
        sum += speed * BallDamage(-1, SpecialSparkType::Ghost, false) * specialSpeed;
    }
    if (HasSpecialSpark(SpecialSparkType::Drill)) {
        sum += speed * BallDamage(-1, SpecialSparkType::Drill, false) * specialSpeed * DrillHits / DrillFlightHits;
    }
    // Asks for the spawner but uses the projectile's damage, because the spawner's own is 0 and
    // would cancel the term.
    if (HasSpecialSpark(SpecialSparkType::Spawner)) {
        sum += speed * BallDamage(-1, SpecialSparkType::SpawnerProjectile, false) * specialSpeed * SpawnerHits /
               SpawnerFlightHits;
    }
    return WithOfflineShare(sum);
}

double Calculate::SoulSparkBonusDamagePerSecond() {
    if (GameState::Instance == nullptr) {
        return 0.0;
    }
    GameState& state = *GameState::Instance;
    const double speed = OfflineSparkSpeed();
    double sum = 0.0;
    for (int level = state.GetHighestBallMergeLevel(); level >= 0; --level) {
        const Skills::SkillEffects& effects = SkillEffectsOf(level);
        // Subtracting 1 leaves only what skills add: a factor of 1.25 counts a quarter of the
        // level's damage rate, and a factor of 1 counts nothing. Special sparks are not included.
        sum += speed * (BallDamage(level, SpecialSparkType::None, false) * state.GetBallCountWithMergeLevel(level)) *
               static_cast<double>(effects.BallSpeed) * (effects.SoulSparkEarnFactor - 1.0);
    }
    return WithOfflineShare(sum);
}

double Calculate::OfflineMoneyPerSecond(double offlineDamagePerSecond) {
    if (GameState::Instance == nullptr) {
        return 0.0;
    }
    GameState& state = *GameState::Instance;
    const int sparks = AllSparks(state);
    // Avoids dividing by zero in the average below. The rate is then 0 even if special sparks are
    // on the field.
    if (sparks <= 0) {
        return 0.0;
    }
    double weighted = 0.0;
    for (int level = 0; level < GameState::NumMergeLevels; ++level) {
        weighted += SkillEffectsOf(level).MoneyFactor * state.GetBallCountWithMergeLevel(level);
    }
    // Weights each level by its spark count: three sparks at factor 1 and one at factor 2 give 5 /
    // 4 = 1.25. The offline share is not applied here, so the damage rate passed in must already
    // contain it.
    const double averageMoneyFactor = weighted / sparks;
    const UpgradeController& upgrades = UpgradeController::Current();
    return Service::RemoteEvents::RemoteEventController::Current().MoneyEarnedFactor *
           (averageMoneyFactor * (upgrades.MoneyFactor * (BoostController::Current().MoneyFactor *
                                                          offlineDamagePerSecond * upgrades.MoneyEarnedBonus)));
}

double Calculate::OfflineHitsPerSecond() {
    if (GameState::Instance == nullptr) {
        return 0.0;
    }
    GameState& state = *GameState::Instance;
    const int sparks = AllSparks(state);
    if (sparks <= 0) {
        return 0.0;
    }
    const UpgradeController& upgrades = UpgradeController::Current();
    // The same choice of speed as OfflineBaseSpeed, but calculated in float; calling that helper
    // instead would change the rounding.
    const float speed =
        BoostController::Current().AutoSpeedup ? upgrades.BallSpeedMax * 5.5f / 3.0f : upgrades.BallSpeedMin;
    const float boostSpeed = BoostController::Current().BallSpeed;
    double sum = 0.0;
    for (int level = state.GetHighestBallMergeLevel(); level >= 0; --level) {
        sum += static_cast<double>(speed * boostSpeed * static_cast<float>(state.GetBallCountWithMergeLevel(level)) *
                                   SkillEffectsOf(level).BallSpeed);
    }
    // An average per spark, without the offline share: at speed 4, two sparks with skill speed 1
    // and two with 1.5 give (8 + 12) / 4 = 5.
    return sum / sparks;
}

double Calculate::GetRequiredDamageForSoulballs(double numSoulballs) {
    const Balancing& balancing = Balancing::Instance();
    const double exponent = balancing.SoulballExponent;
    // Equals divisor x numSoulballs^(1 / exponent), calculated through logarithms. A divisor of
    // 1000, an exponent of 0.5 and 4 soul sparks give 1000 x 16 = 16000. With a positive exponent,
    // zero soul sparks give 0, since the logarithm is minus infinity.
    return std::pow(
        10.0, std::log10(std::pow(static_cast<double>(balancing.SoulballDivisor), exponent) * numSoulballs) / exponent);
}

double Calculate::UpgradeCost(double modelCost) {
    const double cost = modelCost * Service::RemoteEvents::RemoteEventController::Current().UpgradeCostsFactor *
                        ChapterController::Current().UpgradesCostFactor;
    return std::min(cost, PriceCap);
}

// The upgrade value is an offset on a base of 15, so 0 means the base delay; the targeting
// interval below works the same way on 0.5.
float Calculate::SuddenDeathStartDelay() {
    return UpgradeController::Current().SuddenDeathDelay + 15.0f;
}

float Calculate::SuddenDeathTargetingInterval() {
    return UpgradeController::Current().SuddenDeathTargetInterval + 0.5f;
}

// Gives the payout multiplier: 1.05 below level 2, 1.25 at level 2, 1.4 at level 3.
// CurrentSafeBonus and CurrentSafeSizeBonus repeat these steps and have to change with it.
float Calculate::SafeBonusPrismsPercentageByLevel(int safeLevel) {
    if (safeLevel < 2) {
        return 1.05f;
    }
    if (safeLevel == 2) {
        return 1.25f;
    }
    return SafeLevelFactor(safeLevel);
}

float Calculate::SafeBonusPrismsPercentage(const Persistence::MetaState& metaState) {
    return SafeBonusPrismsPercentageByLevel(metaState.CurrentSafeLevel);
}

int Calculate::CurrentSafeNumActions(const Persistence::MetaState& metaState) {
    const auto unpaid = static_cast<float>(metaState.PlayerActions - metaState.PlayerActionsPayedOut);
    const int actions = Library::RoundHalfToEven<int>(unpaid);
    // Multiplied and capped in 64 bits, so a large count ends at 10000 instead of overflowing the
    // int.
    const int64_t premium = static_cast<int64_t>(Balancing::Instance().SafePrismsPerPlayerAction) * actions;
    return static_cast<int>(std::min<int64_t>(MaxSafeActions, premium));
}

int Calculate::CurrentSafeReward(const Persistence::MetaState& metaState) {
    const float factor = SafeBonusPrismsPercentage(metaState);
    // The actions bonus is added after the factor and is not multiplied by it: at level 2, 1000
    // premium and a bonus of 50 give 1250 + 50 = 1300.
    return Library::RoundHalfToEven<int>(factor * static_cast<float>(CurrentSafeNumActions(metaState)) +
                                         static_cast<float>(metaState.PlayerActionsBonus));
}

int Calculate::CurrentSafeBonus(const Persistence::MetaState& metaState) {
    const int level = metaState.CurrentSafeLevel;
    // Holds only the part above 1, here for level 2, so 1000 premium yields 250. The separate
    // actions bonus is not part of this figure.
    float extra = 0.25f;
    if (level < 2) {
        extra = 1.05f - 1.0f;
    } else if (level > 2) {
        extra = SafeLevelFactor(level) - 1.0f;
    }
    return Library::RoundHalfToEven<int>(extra * static_cast<float>(CurrentSafeNumActions(metaState)));
}

int Calculate::CurrentSafeSizeBonus(const Persistence::MetaState& metaState) {
    // The fixed values are 5% and 25% of a base size of 10000, and level 3 gives 4000. A new
    // SafeBaseSize would need all three results adapted.
    const int level = metaState.CurrentSafeLevel;
    if (level < 2) {
        return 500;
    }
    if (level == 2) {
        return 2500;
    }
    return Library::RoundHalfToEven<int>(SafeLevelFactor(level) * 10000.0f - 10000.0f);
}

int Calculate::BaseMaxSafeSize(const Persistence::MetaState& /*metaState*/) {
    return SafeBaseSize;
}

int Calculate::MaxSafeSizeForCurrentLevel(const Persistence::MetaState& metaState) {
    // Level 3 with an actions bonus of 50 gives 4000 + 50 + 10000 = 14050. Passing through float
    // keeps whole numbers exact only up to 16777216.
    const int64_t size =
        static_cast<int64_t>(CurrentSafeSizeBonus(metaState)) + metaState.PlayerActionsBonus + SafeBaseSize;
    return Library::RoundHalfToEven<int>(static_cast<float>(size));
}

int Calculate::CurrentAdsFreeBoostDuration(const Persistence::MetaState& metaState, RewardType rewardType) {
    if (rewardType != RewardType::AdsFreeBoosts5d) {
        Platform::Log::Warning("adsfreeboostduration not applicable for rewardType: " +
                               std::string(ToString(rewardType)));
        return 0;
    }
    // Four days plus one per level: level 1 gives 432000 seconds and level 3 gives 604800. The
    // catalogue entry for this bundle runs 15 seconds longer at the same level.
    const int64_t seconds = 345600 + int64_t{86400} * metaState.CurrentAdsFreeBoostsLevel;
    return static_cast<int>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int>::max()));
}

} // namespace Game
