/*
 * Folds the skills picked for one merge level into a set of factors, sums and flags, and turns
 * those totals back into display text. Recalculate looks up each skill's model, takes the effect
 * value for its rarity and applies it to the matching field. GetTotalSkillEffectDescription
 * reverses the neutral offset of a field where needed and leaves the wording to SkillModel.
 */
#include "Game/Skills/SkillEffects.h"

#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Platform/Log/Log.h"

namespace Game::Skills {

// Starting from a fresh object makes repeated calls give the same result instead of stacking on
// the previous one.
void SkillEffects::Recalculate(const std::vector<ActiveSkill>& activeSkills, int /*ballMergeLevel*/) {
    *this = SkillEffects();
    for (const ActiveSkill& skill : activeSkills) {
        const SkillModel* model = SkillModelDatabase::ModelOf(skill.SkillType);
        if (model == nullptr) {
            Platform::Log::Warning("Skill with skillType=" + std::to_string(static_cast<int>(skill.SkillType)) +
                                   " is unknown!");
            continue;
        }
        const double v = model->GetEffectValue(skill.SkillRarity);
        switch (skill.SkillType) {
        case SkillType::DamageIncrease:
            // Gains compound: two skills of 0.1 give 1.1 * 1.1 = 1.21, not 1.2.
            BallDamage *= 1.0 + v;
            break;
        case SkillType::MoneyPerHitIncrease:
            MoneyFactor *= 1.0 + v;
            break;
        case SkillType::ReduceCostsNewBall:
            // For the two cost skills the value is the share of the price that remains, so 0.9
            // twice leaves 0.81 of it.
            CostsNewBall *= v;
            break;
        case SkillType::ReduceCostsLevelUp:
            CostsLevelUp *= v;
            break;
        case SkillType::SpeedUp:
            BallSpeed *= 1.0f + static_cast<float>(v);
            break;
        case SkillType::CriticalDamage:
            // Without a chance the added damage could never show. A lone value of 0.5 therefore
            // ends with chance 0.01 and factor 1.5; a CriticalChance of 0.05 after it gives 0.06.
            if (CriticalDamageChance <= 0.0) {
                CriticalDamageChance = 0.01;
            }
            CriticalDamageFactor += v;
            break;
        case SkillType::SoulSparkEarnIncrease:
            SoulSparkEarnFactor *= 1.0 + v;
            break;
        case SkillType::ReduceTimeToLookForTarget:
            TimeToTargetingReduction += v;
            break;
        case SkillType::LookForTargetOnKill:
            // The model's value is not used for the two flags, and holding such a skill twice
            // changes nothing.
            LookForTargetOnKill = true;
            break;
        case SkillType::AutoCollectOnImpact:
            AutoCollectOnImpact = true;
            break;
        case SkillType::CriticalChance:
            CriticalDamageChance += v;
            // The margin above 1 treats a factor that is neutral apart from rounding as unset.
            // With CriticalChance first the factor becomes 2.0, and a later CriticalDamage of 0.5
            // makes it 2.5.
            if (CriticalDamageFactor <= 1.001) {
                CriticalDamageFactor = 2.0;
            }
            break;
        default:
            Platform::Log::Warning("Skill with skillType=" + std::to_string(static_cast<int>(skill.SkillType)) +
                                   " is unknown!");
            break;
        }
    }
}

std::string SkillEffects::GetTotalSkillEffectDescription(SkillType skillType, std::string_view formatDivider) const {
    switch (skillType) {
    case SkillType::DamageIncrease:
        // Factors start at 1, so subtracting 1 leaves the gain: 1.21 is described as 0.21.
        return SkillModel::GetSkillEffectDescription(skillType, BallDamage - 1.0, formatDivider);
    case SkillType::MoneyPerHitIncrease:
        return SkillModel::GetSkillEffectDescription(skillType, MoneyFactor - 1.0, formatDivider);
    case SkillType::ReduceCostsNewBall:
        // The cost factor is passed unchanged because GetSkillEffectDescription itself subtracts
        // it from 1; subtracting here as well would show the wrong share.
        return SkillModel::GetSkillEffectDescription(skillType, CostsNewBall, formatDivider);
    case SkillType::ReduceCostsLevelUp:
        return SkillModel::GetSkillEffectDescription(skillType, CostsLevelUp, formatDivider);
    case SkillType::SpeedUp:
        return SkillModel::GetSkillEffectDescription(skillType, static_cast<double>(BallSpeed) - 1.0, formatDivider);
    case SkillType::SoulSparkEarnIncrease:
        return SkillModel::GetSkillEffectDescription(skillType, SoulSparkEarnFactor - 1.0, formatDivider);
    case SkillType::ReduceTimeToLookForTarget:
        return SkillModel::GetSkillEffectDescription(skillType, TimeToTargetingReduction, formatDivider);
    case SkillType::LookForTargetOnKill:
    case SkillType::AutoCollectOnImpact:
        // The number is a filler: these types are described by a check mark, whatever value is
        // passed.
        return SkillModel::GetSkillEffectDescription(skillType, -1.0, formatDivider);
    case SkillType::CriticalDamage:
    case SkillType::CriticalChance:
        return SkillModel::GetSkillEffectDescription(SkillType::CriticalChance, CriticalDamageChance, formatDivider) +
               std::string(formatDivider) +
               SkillModel::GetSkillEffectDescription(SkillType::CriticalDamage, CriticalDamageFactor - 1.0,
                                                     formatDivider);
    default: {
        const std::string message = "Skill Effect " + std::to_string(static_cast<int>(skillType)) + ": unknown!";
        Platform::Log::Warning(message);
        return message;
    }
    }
}

} // namespace Game::Skills
