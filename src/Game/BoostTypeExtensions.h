#pragma once

#include "Game/BoostEffectType.h"
#include "Game/BoostType.h"

#include <optional>
#include <string>

namespace Game {

class BoostModel;

// Flags and look-ups by boost type that the boosts tab, the shop, the floaters and the boost rules share.
class BoostTypeExtensions {
public:
    BoostTypeExtensions() = delete;

    // The five ad boosts the boosts tab always offers.
    static bool IsPermanentAdOfferInBoostsTab(BoostType type);
    // The eleven boost items the shop sells and the player stocks.
    static bool IsBoostItemType(BoostType type);
    // Whether starting this boost shows a floater.
    static bool ShouldDisplayFloater(BoostType type);
    // The first catalogue entry with that effect; null when none has it.
    static const BoostModel* GetBoostModel(BoostEffectType effect);
    // The icon name of the type's entry; none while no boost controller exists or for a type without an entry.
    static std::optional<std::string> GetIconSprite(BoostType type);
};

} // namespace Game
