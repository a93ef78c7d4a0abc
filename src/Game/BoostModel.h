#pragma once

#include "Game/BoostEffectType.h"
#include "Game/BoostType.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// One entry of the code-built boost catalogue: which effect a boost type has, how long it runs, where it is
// offered (ad placement, premium price) and its icons. Built once on first use; entries are shared by address.
class BoostModel {
public:
    // The rewarded-video placement the boosts tab offers its ad boosts on.
    static constexpr std::string_view RewardedVideoPlacement = "DefaultRewardedVideo";
    // The duration of the prolong-offline boost: it runs until an absence uses it up.
    static constexpr int UntilUsedUp = 2147483647;

    BoostModel(BoostType type, BoostEffectType effect, int durationSeconds, std::function<int()> durationBonus,
               int cost, std::string sprite, std::string spriteBackground);

    BoostType Type;
    BoostEffectType Effect;
    // Empty for boosts that are not offered for an ad.
    std::string Placement;
    // Premium price of a boost item; 0 for boosts that are not sold.
    int Cost;
    // Icon and background names, looked up in the icon atlas when drawn.
    std::string Sprite;
    std::string SpriteBackground;

    // The base duration plus the bonus of this moment (permanent enhancements, the ads-free bundle level);
    // saturates at the int range.
    int DurationSeconds() const;
    // "Boosts/Title/<type>" translated.
    std::string Title() const;
    // "Boosts/Desc/<type>" translated, "{DURATION}" replaced by the duration as time; the prolong-offline boost
    // shows the offline time it adds rather than its own unbounded duration.
    std::string Description() const;

    // The 22 entries in catalogue order.
    static const std::vector<const BoostModel*>& BoostModels();
    // The entry of a type (the first in catalogue order); null for a type without one.
    static const BoostModel* Find(BoostType type);
    // The first entry in catalogue order with that effect; null when none has it.
    static const BoostModel* FindByEffect(BoostEffectType effect);
    // The boosts tab's ad boosts, in catalogue order.
    static const std::vector<const BoostModel*>& PermanentAdOfferBoostModels();
    // The boost items the shop sells, in catalogue order.
    static const std::vector<const BoostModel*>& ItemBoostModels();

    static const BoostModel& RandomAdOfferDamageBoostModel();
    static const BoostModel& RandomAdOfferMoneyBoostModel();
    static const BoostModel& RandomAdOfferSuddenDeathOverrideBoostModel();
    static const BoostModel& ItemGhostSparkBoostModel();
    static const BoostModel& ItemSparkDrillBoostModel();
    static const BoostModel& ItemSparkSpawnerBoostModel();
    static const BoostModel& AdsFreeBoosts5DaysBoostModel();

private:
    int _durationSeconds;
    std::function<int()> _durationBonus;
};

} // namespace Game
