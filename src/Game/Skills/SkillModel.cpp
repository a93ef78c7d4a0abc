/*
 * Answers questions about a skill's strength and unlock progress and builds the texts that
 * describe skills and fragment rewards. The numeric methods read either the model's own fields or
 * the threshold lists in Balancing. The text methods fetch a translated term and fill its
 * placeholders, and SkillEffects uses the same description method for summed effects.
 */
#include "Game/Skills/SkillModel.h"

#include "Game/Balancing.h"
#include "Game/Format.h"
#include "Game/Reward.h"
#include "Game/Skills/SkillTypeExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"

#include <cmath>

namespace Game::Skills {

namespace {

// A term without a translation becomes an empty string, so the texts built from it come out empty
// or lose that part.
std::string Translate(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string());
}

// A sign, the number's text and a unit, appended piece by piece.
std::string Signed(char sign, const std::string& number, std::string_view unit = {}) {
    std::string text(1, sign);
    text.append(number);
    text.append(unit);
    return text;
}

} // namespace

double SkillModel::GetEffectValue(SkillRarity rarity) const {
    switch (rarity) {
    case SkillRarity::Common:
        return EffectCommon;
    case SkillRarity::Uncommon:
        return EffectUncommon;
    case SkillRarity::Rare:
        return EffectRare;
    case SkillRarity::Epic:
        return EffectEpic;
    case SkillRarity::Legendary:
        return EffectLegendary;
    }
    // Reached only by a value that names none of the enumerators, such as one cast from an
    // integer.
    Platform::Log::Warning("SkillRarity=" + std::to_string(static_cast<int>(rarity)) + " is not covered by effects?");
    return EffectCommon;
}

// Thresholds are indexed by the rarity's number, so the lookup takes the entry one above the
// current rarity. A list too short to have that entry also gives -1, so callers must treat -1 as
// having no next step.
int SkillModel::GetNumFragmentsForNextRarity(SkillRarity currentHighestRarity) const {
    if (static_cast<int>(currentHighestRarity) >= static_cast<int>(MaxRarity)) {
        return -1;
    }
    const auto& thresholds = Balancing::Instance().SkillRarityUnlockNumFragments;
    const int next = static_cast<int>(currentHighestRarity) + 1;
    return next >= 0 && next < static_cast<int>(thresholds.size()) ? thresholds[static_cast<std::size_t>(next)] : -1;
}

// The loop does not stop early, so the last threshold met decides and the list is expected to
// ascend. With thresholds 0, 10 and 30, 12 fragments reach index 1. Entry 0 is not read: the
// lowest rarity is the result even for 0 fragments.
SkillRarity SkillModel::GetCurrentRarity(int numFragments) {
    const auto& thresholds = Balancing::Instance().SkillRarityUnlockNumFragments;
    int reached = 0;
    for (std::size_t r = 1; r < thresholds.size(); ++r) {
        if (numFragments >= thresholds[r]) {
            reached = static_cast<int>(r);
        }
    }
    return static_cast<SkillRarity>(reached);
}

// Counts the thresholds reached and uses the count as an index, which needs an ascending list.
// With 5, 10 and 20, level 3 gives (0, 5), level 12 gives (10, 20), and level 20 gives (10, 20)
// again because no later threshold exists.
std::pair<int, int> SkillModel::GetCurrentAndNextUnlockLevels(int /*ballLevel*/, int upgradeLevel) {
    const auto& levels = Balancing::Instance().SkillUnlockUpgradeLevels;
    const int count = static_cast<int>(levels.size());
    int reached = 0;
    for (const int level : levels) {
        if (level <= upgradeLevel) {
            ++reached;
        }
    }
    const auto at = [&levels](int i) { return levels[static_cast<std::size_t>(i)]; };
    if (reached == 0) {
        return {0, at(0)};
    }
    if (reached < count) {
        return {at(reached - 1), at(reached)};
    }
    // A single threshold that has been reached leaves no pair to return, and count - 2 would be
    // index -1; a fixed pair of large levels is returned instead.
    if (count < 2) {
        Platform::Log::Warning("Index out of range for skill unlock upgrade levels: unlockIndex=" +
                               std::to_string(reached) + ", e=" + std::to_string(count));
        return {100000, 1000000};
    }
    return {at(count - 2), at(count - 1)};
}

std::string SkillModel::GetFragmentsDescription(Game::Skills::SkillType skillType, int amount) {
    std::string text = Translate("Skills/FragmentsAmount");
    Library::StringExtensions::ReplaceAllIn(text, "{AMOUNT}", std::to_string(amount) + "x");
    Library::StringExtensions::ReplaceAllIn(text, "{TYPE}",
                                            Translate(SkillTypeExtensions::GetDisplayNameTerm(skillType)));
    return text;
}

std::string SkillModel::GetFragmentsDescriptionForReward(const Reward& reward) {
    // get_if gives null when the parameter holds another type than a string, so such a reward ends
    // in the fallback text instead of throwing.
    const std::string* name = std::get_if<std::string>(&reward.ParameterOne);
    const std::optional<Game::Skills::SkillType> type =
        name != nullptr ? ParseSkillType(*name) : std::optional<Game::Skills::SkillType>();
    if (reward.RewardType != RewardType::SkillFragment || !type.has_value()) {
        Platform::Log::Warning("Incompatible rewardType, cannot deduct descriotion...");
        return "???";
    }
    return GetFragmentsDescription(*type, reward.NumValueAsInt());
}

// The meaning of effectValue depends on the type: the remaining price share for the cost skills,
// seconds for the targeting time, and a gain above neutral for the percentages. The flag skills
// ignore it.
std::string SkillModel::GetSkillEffectDescription(Game::Skills::SkillType skillType, double effectValue,
                                                  std::string_view formatDivider) {
    using T = Game::Skills::SkillType;
    std::string value;
    switch (skillType) {
    case T::ReduceCostsNewBall:
    case T::ReduceCostsLevelUp:
        // A remaining share of 0.81 is shown as a reduction of 0.19.
        value = Signed('-', Format::Percent(1.0 - effectValue, DetermineDigits(effectValue)));
        break;
    case T::ReduceTimeToLookForTarget:
        value = Signed('-', Format::Number(effectValue, 2), "s");
        break;
    case T::LookForTargetOnKill:
    case T::AutoCollectOnImpact:
        value = "<sprite name=checkmark>";
        break;
    case T::CriticalChance:
        // The invariant "{0:P2}": two decimals and a blank before the sign.
        value = Signed('+', Format::Number(effectValue * 100.0, 2), " %");
        break;
    case T::DamageIncrease:
    case T::MoneyPerHitIncrease:
    case T::SpeedUp:
    case T::CriticalDamage:
    case T::SoulSparkEarnIncrease:
        value = Signed('+', Format::Percent(effectValue, 0));
        break;
    default: {
        const std::string message = "Skill Effect " + std::to_string(static_cast<int>(skillType)) + ": unknown!";
        Platform::Log::Warning(message);
        // Returns before any term is looked up, so the untranslated message itself is what the
        // caller displays.
        return message;
    }
    }
    std::string text = Translate(SkillTypeExtensions::GetDescriptionTerm(skillType));
    Library::StringExtensions::ReplaceAllIn(text, "{FORMAT}", formatDivider);
    Library::StringExtensions::ReplaceAllIn(text, "{VALUE}", value);
    return text;
}

int SkillModel::DetermineDigits(double x) {
    // The bound lies just under 0.01 so that a 0.01 stored slightly too low still counts as 0.01.
    if (x >= 0.00999999999) {
        return 0;
    }
    // Larger values have already returned, so this catches zero, negative whole numbers and
    // anything within 1e-10 of them.
    if (std::fabs(x - std::nearbyint(x)) <= 1e-10) {
        return -1;
    }
    for (int k = 0; k <= 9; ++k) {
        const double scaled = std::pow(10.0, k + 1) * x;
        if (scaled - std::nearbyint(scaled) <= 1e-10) {
            return k;
        }
    }
    return 9;
}

} // namespace Game::Skills
