/*
 * Turns bought upgrade levels into the multipliers, offsets and flags that callers read, lists the
 * next upgrades to buy, and carries out purchases. Levels live in the running game's UpgradesV2
 * and in the meta state's Enhancements; the effect fields are only a sum of them, rebuilt from
 * neutral values by Recalculate. A purchase checks, charges, records and then announces, and after
 * Attach that announcement brings the control flow back to Recalculate. Code that changes levels
 * without the event has to trigger a recalculation itself, or the fields stay behind.
 */
#include "Game/UpgradeController.h"

#include "EventBus.h"
#include "Game/Calculate.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Game/UpgradeModel.h"
#include "Game/UpgradeType.h"
#include "Library/NumericCasts.h"
#include "Platform/Log/Log.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/Analytics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Game {

UpgradeController* UpgradeController::Instance = nullptr;

namespace {

// An enhancement's effect of L levels: the single-precision product rounded half to even.
int RoundedEffect(const UpgradeModel& model, int level) {
    return Library::RoundHalfToEven<int>(model.EffectPerLevel * static_cast<float>(level));
}

float FloatEffect(const UpgradeModel& model, int level) {
    return model.EffectPerLevel * static_cast<float>(level);
}

// The product of (FactorFunc(i) + 1) over the first `level` levels.
double FactorProduct(const UpgradeModel& model, int level) {
    double product = 1.0;
    // A model without a factor function yields 1, which leaves the field it is multiplied into
    // unchanged.
    if (!model.FactorFunc) {
        return product;
    }
    // Levels count from 0: factors of 0.5 and 1.0 for levels 0 and 1 give 1.5 * 2.0 = 3.0.
    for (int i = 0; i < level; ++i) {
        product *= model.FactorFunc(i) + 1.0;
    }
    return product;
}

// Relies on BallDamage and PermanentBoostDurationTwo being the first and last enumerators; a type
// added outside that range would be logged as a bare number.
bool IsKnownType(UpgradeType type) {
    const int value = static_cast<int>(type);
    return value >= static_cast<int>(UpgradeType::BallDamage) &&
           value <= static_cast<int>(UpgradeType::PermanentBoostDurationTwo);
}

} // namespace

// Without an instance, callers share one default-constructed controller, so they need no null
// check. It is const and never attached, so it follows no events.
const UpgradeController& UpgradeController::Current() {
    static const UpgradeController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

UpgradeController::~UpgradeController() {
    // The bus and the run hold this pointer, so both registrations must end before the object
    // does. An object that never attached has nothing to undo.
    if (_attached) {
        EventBus::OnUpgradesChanged.Remove(this, &UpgradeController::OnUpgradesChanged);
        Run::Unfollow(this);
    }
}

void UpgradeController::Attach() {
    // A second call would register the handlers twice and recalculate twice for each change.
    if (_attached) {
        return;
    }
    _attached = true;
    EventBus::OnUpgradesChanged.Add(this, &UpgradeController::OnUpgradesChanged);
    Run::Follow(this, [this] { Recalculate(); });
}

// The id is ignored: rebuilding everything avoids having to divide an old level's share back out
// of a product.
void UpgradeController::OnUpgradesChanged(std::string_view /*upgradeModelId*/) {
    Recalculate();
}

// Factors restart at 1 and sums at 0. A field that ProcessUpgrade changes must be listed here too,
// or its effect would pile up with each recalculation.
void UpgradeController::Reset() {
    BallDamage = 1.0;
    MoneyFactor = 1.0;
    NewBallCosts = 1.0;
    LevelUpCosts = 1.0;
    BallSpeedMin = 1.0f;
    BallSpeedMax = 1.0f;
    MoneyEarnedBonus = 1.0;
    SuddenDeathObstacles = 0;
    SuddenDeathDelay = 0.0f;
    SuddenDeathTargetInterval = 0.0f;
    OfflineGainsDurationSeconds = 0;
    OfflineGainsPercentage = 0.0f;
    SoulSparksEffectBonus = 0.0;
    PermanentBoostDurationSeconds = 0;
    TimeToTargetingReduction = 0.0f;
    MergeDurationFactor = 1.0f;
    HoldButtonDelayFactor = 1.0f;
    NimbraControlsUnlocked = false;
}

// Both sources feed the same fields: one BallDamage level and ten PermanentDamageBonus levels give
// 1.25 * 1.1 = 1.375. A missing game or meta state just contributes nothing.
void UpgradeController::Recalculate() {
    Reset();
    if (const auto& state = GameState::Instance) {
        for (const auto& [type, levels] : state->UpgradesV2) {
            // Passes how many levels are bought, not which ones, as levels can be bought out of
            // order.
            ProcessUpgrade(type, levels.NumberOfPurchasedUpgradeLevels());
        }
    }
    if (const auto& meta = Persistence::MetaState::Instance) {
        for (const auto& [id, level] : meta->Enhancements) {
            ProcessUpgrade(id, level);
        }
    }
}

void UpgradeController::ProcessUpgrade(UpgradeType upgradeType, int level) {
    const UpgradeModel* model = UpgradeModel::GetUpgradeModel(upgradeType);
    // A saved type that the catalogue lacks is logged and skipped, so the remaining upgrades still
    // apply.
    if (model == nullptr) {
        Platform::Log::Warning("unknown upgrade: " + (IsKnownType(upgradeType)
                                                          ? std::string(ToString(upgradeType))
                                                          : std::to_string(static_cast<int>(upgradeType))));
        return;
    }
    ProcessUpgrade(*model, level);
}

// Enhancements are keyed by id rather than type; from the lookup on, they take the same path as
// the game's upgrades.
void UpgradeController::ProcessUpgrade(std::string_view upgradeId, int level) {
    const UpgradeModel* model = UpgradeModel::GetUpgradeModel(upgradeId);
    if (model == nullptr) {
        Platform::Log::Warning("unknown upgrade: " + std::string(upgradeId));
        return;
    }
    ProcessUpgrade(*model, level);
}

// Folds one upgrade into the fields on top of what is already there, so it is only right after
// Reset and once per entry. Several types may share a field.
void UpgradeController::ProcessUpgrade(const UpgradeModel& model, int level) {
    // A damaged save's negative count applies nothing rather than inverting a factor.
    const int l = std::max(level, 0);
    const float lf = static_cast<float>(l);
    switch (model.UpgradeType) {
    case UpgradeType::BallDamage:
        // Compounds per level: three levels give 1.25^3, about 1.95.
        BallDamage *= std::pow(1.25, l);
        break;
    case UpgradeType::SpecialBallDamage:
        BallDamage *= FactorProduct(model, l);
        break;
    case UpgradeType::MoneyBonus:
        MoneyFactor *= FactorProduct(model, l);
        break;
    case UpgradeType::PriceReductionNewBall:
        // The three reductions of this price multiply together: one normal and one special level
        // leave 0.75 * 0.25 = 0.1875 of it.
        NewBallCosts *= std::pow(0.75, l);
        break;
    case UpgradeType::SpecialPriceReductionNewBall:
        NewBallCosts *= std::pow(0.25, l);
        break;
    case UpgradeType::MegaPriceReductionNewBall:
        NewBallCosts *= std::pow(0.01, l);
        break;
    case UpgradeType::PriceReductionLevelUp:
        LevelUpCosts *= std::pow(0.75, l);
        break;
    case UpgradeType::SpecialPriceReductionLevelUp:
        LevelUpCosts *= std::pow(0.25, l);
        break;
    case UpgradeType::MegaPriceReductionLevelUp:
        LevelUpCosts *= std::pow(0.01, l);
        break;
    case UpgradeType::BallSpeedMin:
        BallSpeedMin *= std::pow(1.2f, lf);
        break;
    case UpgradeType::BallSpeedMax:
        BallSpeedMax *= std::pow(1.15f, lf);
        break;
    case UpgradeType::SuddenDeath:
        SuddenDeathObstacles += l;
        break;
    case UpgradeType::SuddenDeathDelay:
        // An offset that runs negative from 0, not a duration: two levels give -5.
        SuddenDeathDelay -= 2.5f * lf;
        break;
    case UpgradeType::SuddenDeathTargetInterval:
        SuddenDeathTargetInterval -= 0.1f * lf;
        break;
    case UpgradeType::PermanentOfflineGainsDuration:
        OfflineGainsDurationSeconds += RoundedEffect(model, l);
        break;
    case UpgradeType::PermanentOfflineGainsPercentage:
        OfflineGainsPercentage += FloatEffect(model, l);
        break;
    case UpgradeType::PermanentSoulSparksEffectBonus:
        SoulSparksEffectBonus += static_cast<double>(FloatEffect(model, l));
        break;
    case UpgradeType::PermanentBoostDuration:
    case UpgradeType::PermanentBoostDurationTwo:
        PermanentBoostDurationSeconds += RoundedEffect(model, l);
        break;
    case UpgradeType::PermanentDamageBonus:
        // Linear within the upgrade, unlike the powers above: ten levels give 1.1, not 1.01^10.
        BallDamage *= 1.0 + 0.01 * l;
        break;
    case UpgradeType::PermanentMoneyBonus:
        MoneyEarnedBonus *= 1.0 + 0.02 * l;
        break;
    case UpgradeType::PermanentSpeedBonus: {
        // One factor for both bounds keeps their ratio.
        const float factor = 1.0f + 0.01f * lf;
        BallSpeedMin *= factor;
        BallSpeedMax *= factor;
        break;
    }
    case UpgradeType::PermanentAddBallCostReduction:
        NewBallCosts *= 1.0 - 0.02 * l;
        // Ten levels leave 0.8 of the price. The factor would reach zero at 50 levels, so the
        // level cap has to stay below that.
        break;
    case UpgradeType::PermanentLevelUpCostReduction:
        LevelUpCosts *= 1.0 - 0.02 * l;
        break;
    case UpgradeType::PermanentTimeToTargetingReduction:
        // Held as a positive amount, unlike the sudden death offsets, which are negative.
        TimeToTargetingReduction += 0.25f * lf;
        break;
    case UpgradeType::PermanentMergeDurationFactor:
        MergeDurationFactor -= FloatEffect(model, l);
        break;
    case UpgradeType::PermanentHoldButtonDelayFactor:
        HoldButtonDelayFactor -= FloatEffect(model, l);
        break;
    case UpgradeType::PermanentNimbraControlsUnlock:
        // A switch rather than a scale: the level isn't read.
        NimbraControlsUnlocked = true;
        break;
    default:
        Platform::Log::Warning("unknown upgrade with type " + std::to_string(static_cast<int>(model.UpgradeType)));
        break;
    }
}

std::vector<UpgradeController::AvailableUpgrade> UpgradeController::GetAvailableUpgrades() {
    // The member buffer is emptied first, so nothing from an earlier call remains, even when there
    // is no game.
    _sorting.clear();
    const auto& state = GameState::Instance;
    if (state == nullptr) {
        return {};
    }
    for (const UpgradeModel* model : UpgradeModel::Models()) {
        int level = 0;
        const UpgradeLevels* bought = nullptr;
        if (const auto it = state->UpgradesV2.find(model->UpgradeType); it != state->UpgradesV2.end()) {
            bought = &it->second;
            // A MaxLevel of 0 or less means no upper limit, here and in the loop below.
            if (model->MaxLevel > 0 && bought->NumberOfPurchasedUpgradeLevels() >= model->MaxLevel) {
                continue;
            }
            level = bought->FirstUnpurchasedLevel();
        }
        // Counts only unbought levels, so each model offers up to MaxAvailableUpgrades candidates
        // and an unlimited one still ends. With levels 0 and 2 bought, the candidates are 1, 3, 4
        // and so on.
        for (int steps = 0; steps < MaxAvailableUpgrades; ++level) {
            if (model->MaxLevel > 0 && level >= model->MaxLevel) {
                break;
            }
            if (bought != nullptr && bought->HasPurchasedUpgradeLevel(level)) {
                continue;
            }
            ++steps;
            const double cost = model->Cost(level);
            // An overflowed or invalid cost ends this model's list. A NaN must not reach the sort,
            // whose comparison needs a consistent order.
            if (!std::isfinite(cost) || cost < 0.0) {
                break;
            }
            // This is the catalogue's cost; Purchase passes it through Calculate::UpgradeCost
            // before charging.
            _sorting.push_back({model, level, cost});
        }
    }
    // Candidates were appended in catalogue and level order; ties keep that order.
    std::stable_sort(_sorting.begin(), _sorting.end(),
                     [](const AvailableUpgrade& a, const AvailableUpgrade& b) { return a.MoneyCost < b.MoneyCost; });
    const std::size_t count = std::min<std::size_t>(_sorting.size(), MaxAvailableUpgrades);
    return {_sorting.begin(), _sorting.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Returns -1, not 0, both without a game and for an upgrade that has no entry.
int UpgradeController::GetNumPurchasedUpgradeLevels(const UpgradeModel& upgradeModel) const {
    const auto& state = GameState::Instance;
    if (state == nullptr) {
        return -1;
    }
    const auto it = state->UpgradesV2.find(upgradeModel.UpgradeType);
    return it != state->UpgradesV2.end() ? it->second.NumberOfPurchasedUpgradeLevels() : -1;
}

// Every refusal returns before levels or counters change. Premium upgrades go to the meta state,
// the others to the running game.
bool UpgradeController::Purchase(const UpgradeModel& upgradeModel, int upgradeLevel, bool skipEvents) {
    const auto& meta = Persistence::MetaState::Instance;
    // Needed for both kinds, since PlayerActions is counted there.
    if (meta == nullptr) {
        return false;
    }
    if (upgradeModel.IsPremiumUpgrade()) {
        const auto owned = meta->Enhancements.find(upgradeModel.Id);
        // Premium levels sell strictly in order: with 2 owned, only level index 2 is accepted, and
        // its price is asked for as level 3. Here a MaxLevel of 0 means nothing is for sale.
        const int ownedLevel = owned != meta->Enhancements.end() ? owned->second : 0;
        // A stale view may offer a level that is owned already or beyond the last one: nothing is charged then.
        if (upgradeLevel != ownedLevel || ownedLevel >= upgradeModel.MaxLevel) {
            Platform::Log::Warning("enhancement " + upgradeModel.Id + " level " + std::to_string(upgradeLevel + 1) +
                                   " is not for sale (owned " + std::to_string(ownedLevel) + ")");
            return false;
        }
        const int cost = upgradeModel.GetPremiumCostForLevel(upgradeLevel + 1);
        // A cost of zero or less skips the payment and still grants the level.
        if (cost > 0 && !Money::BuyPremium(cost, PremiumSpendType::PermanentUpgrade)) {
            if (Game::PresentationPort::Instance != nullptr) {
                Game::PresentationPort::Instance->ShowNotEnoughPrismsPopup();
            }
            return false;
        }
        ++meta->Enhancements[upgradeModel.Id];
        if (meta->MetaStatistics != nullptr) {
            ++meta->MetaStatistics->NumEnhancementsPurchased;
        }
    } else {
        const auto& state = GameState::Instance;
        if (state == nullptr) {
            return false;
        }
        auto levels = state->UpgradesV2.find(upgradeModel.UpgradeType);
        // Unlike premium levels, these need not be bought in order; only the requested level must
        // be free.
        const bool bought = levels != state->UpgradesV2.end() && levels->second.HasPurchasedUpgradeLevel(upgradeLevel);
        // Checked before the charge: the purchase of a level bought already, or outside the catalogue's levels,
        // would take the money and add nothing.
        if (bought || upgradeLevel < 0 || (upgradeModel.MaxLevel > 0 && upgradeLevel >= upgradeModel.MaxLevel)) {
            Platform::Log::Warning("upgrade " + upgradeModel.Id + " level " + std::to_string(upgradeLevel) +
                                   " is not for sale");
            return false;
        }
        const double cost = Calculate::UpgradeCost(upgradeModel.Cost(upgradeLevel));
        if (cost > 0.0 && !Money::TryBuy(cost, nullptr, skipEvents)) {
            return false;
        }
        if (state->GameStatistics != nullptr) {
            ++state->GameStatistics->NumUpgradesPurchased;
        }
        if (meta->MetaStatistics != nullptr) {
            ++meta->MetaStatistics->NumUpgradesPurchased;
        }
        if (Service::Achievements::AchievementsController::Instance != nullptr) {
            // Comes after both counters have risen, so they already include this purchase.
            Service::Achievements::AchievementsController::Instance->OnNumUpgradesPurchased();
        }
        // Reuses the iterator found before the charge, so nothing called in between may remove
        // this entry from UpgradesV2.
        if (levels != state->UpgradesV2.end()) {
            levels->second.PurchaseUpgrade(upgradeLevel);
        } else {
            state->UpgradesV2.emplace(upgradeModel.UpgradeType, UpgradeLevels(upgradeLevel));
        }
    }
    ++meta->PlayerActions;
    if (!skipEvents) {
        // Must follow the recording of the level, because listeners recalculate from the stored
        // levels. With skipEvents the effect fields keep their old values until the next
        // recalculation.
        EventBus::UpgradesChanged(upgradeModel.Id);
        EventBus::PlayerActionsChanged();
    }
    // Reported even when skipEvents silences the bus.
    if (upgradeModel.Id == UpgradeModel::UnlockNimbraControlsUpgradeId && Service::Analytics::Instance != nullptr) {
        Service::Analytics::Instance->OnNimbraControlsPurchased();
    }
    return true;
}

} // namespace Game
