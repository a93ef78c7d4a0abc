/*
 * Sorts boost types into groups with switches and finds catalogue entries for an effect or a type.
 * A type missing from a switch takes its default: it is neither an ad offer nor an item, yet it
 * does show a floater. The two group tests run while the catalogue is being built, so they must
 * not look anything up in it.
 */
#include "Game/BoostTypeExtensions.h"

#include "Game/BoostController.h"
#include "Game/BoostModel.h"

namespace Game {

bool BoostTypeExtensions::IsPermanentAdOfferInBoostsTab(BoostType type) {
    switch (type) {
    case BoostType::DamageTimesTwo:
    case BoostType::MoneyTimesTwo:
    case BoostType::AutoCollect:
    case BoostType::ProlongOfflineTime:
    case BoostType::SpeedUp:
        return true;
    default:
        return false;
    }
}

bool BoostTypeExtensions::IsBoostItemType(BoostType type) {
    switch (type) {
    case BoostType::ItemDamageTimesTen:
    case BoostType::ItemDamageTimesTwo:
    case BoostType::ItemGhostSpark:
    case BoostType::ItemMoneyTimesTen:
    case BoostType::ItemAutoCollect:
    case BoostType::ItemDamageTimesTenLong:
    case BoostType::ItemMoneyTimesTenLong:
    case BoostType::ItemAutoSpeedup:
    case BoostType::ItemFrenzySpurt:
    case BoostType::ItemSparkSpawner:
    case BoostType::ItemSparkDrill:
        return true;
    default:
        return false;
    }
}

// Decided by type, not effect: SpeedUp shows no floater, while ItemAutoSpeedup with the same
// effect does.
bool BoostTypeExtensions::ShouldDisplayFloater(BoostType type) {
    switch (type) {
    case BoostType::AutoCollect:
    case BoostType::ProlongOfflineTime:
    case BoostType::SuddenDeathOverride:
    case BoostType::BallSpeedPlus50Percent:
    case BoostType::SpeedUp:
        return false;
    default:
        return true;
    }
}

const BoostModel* BoostTypeExtensions::GetBoostModel(BoostEffectType effect) {
    return BoostModel::FindByEffect(effect);
}

std::optional<std::string> BoostTypeExtensions::GetIconSprite(BoostType type) {
    // Only the controller's existence matters here; the icon itself comes from the catalogue.
    if (BoostController::Instance == nullptr) {
        return std::nullopt;
    }
    const BoostModel* model = BoostModel::Find(type);
    if (model == nullptr) {
        return std::nullopt;
    }
    return model->Sprite;
}

} // namespace Game
