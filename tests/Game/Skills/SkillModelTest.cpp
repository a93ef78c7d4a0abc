/*
 * Pins down the rules around a single skill model: rarity from fragments, unlock levels, number
 * formats and texts, then the loading of models from JSON. The first tests call SkillModel
 * directly with tables of input and expected output, and the text tests install a small language
 * because the wording comes from templates. The loading tests go through SkillModelDatabase, once
 * with a text full of unusable entries and once with the real assets. The last test is the one to
 * run after editing the skill data.
 */
#include "Game/Skills/SkillModel.h"
#include "Fakes/TestLanguage.h"
#include "Game/Reward.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillTestModels.h"
#include "Platform/Scene/Resources.h"
#include "UI/Sprites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Game::Skills::SkillModel;
using Game::Skills::SkillModelDatabase;
using Game::Skills::SkillRarity;
using Game::Skills::SkillType;

TEST(SkillModelTest, FragmentsReachTheRarityWhoseThresholdTheyMeet) {
    // A threshold belongs to the rarity it opens: 9 is still Common, 10 is Uncommon. The steps are
    // 10, 50, 100 and 250; negative counts stay Common and counts past 250 stay Legendary.
    const std::vector<std::pair<int, SkillRarity>> cases{
        {-5, SkillRarity::Common},   {0, SkillRarity::Common},      {9, SkillRarity::Common},
        {10, SkillRarity::Uncommon}, {49, SkillRarity::Uncommon},   {50, SkillRarity::Rare},
        {100, SkillRarity::Epic},    {250, SkillRarity::Legendary}, {999, SkillRarity::Legendary},
    };
    for (const auto& [fragments, rarity] : cases) {
        EXPECT_EQ(SkillModel::GetCurrentRarity(fragments), rarity) << fragments << " fragments";
    }
}

TEST(SkillModelTest, TheNextRarityNeedsItsThresholdUntilTheSkillsHighest) {
    SkillModel model = SkillTests::Model(SkillType::DamageIncrease);
    model.MaxRarity = SkillRarity::Rare;
    // The answer is the total that the next rarity asks for, not what is still lacking: from
    // Uncommon it is 50, not 40.
    EXPECT_EQ(model.GetNumFragmentsForNextRarity(SkillRarity::Common), 10);
    EXPECT_EQ(model.GetNumFragmentsForNextRarity(SkillRarity::Uncommon), 50);
    // -1 says there is nothing further to reach. It is returned at the skill's own highest rarity
    // and also above it, so callers must test for it before using the number.
    EXPECT_EQ(model.GetNumFragmentsForNextRarity(SkillRarity::Rare), -1);
    EXPECT_EQ(model.GetNumFragmentsForNextRarity(SkillRarity::Legendary), -1);
}

TEST(SkillModelTest, UnlockLevelsAroundALevelUpCount) {
    struct Case {
        int upgradeLevel;
        std::pair<int, int> levels;
    };
    // The pair encloses the count, with the lower end included: 24 lies in 0 to 25, but 25 already
    // in 25 to 50. From the last level on, the final pair is kept, so the count can exceed its
    // upper end.
    const Case cases[] = {
        {0, {0, 25}},
        {24, {0, 25}},
        {25, {25, 50}},
        {160, {150, 200}},
        {999, {900, 1000}},
        {1'000'000, {100000, 1000000}},
        {2'000'000, {100000, 1000000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkillModel::GetCurrentAndNextUnlockLevels(3, c.upgradeLevel), c.levels) << c.upgradeLevel;
    }
}

TEST(SkillModelTest, DigitsOfVerySmallShares) {
    // Shares from 0.01 up get by without extra digits, smaller ones get two or three. Zero and
    // values as tiny as 1e-12 give -1, which callers have to treat as a special answer and not as
    // a digit count.
    const std::vector<std::pair<double, int>> cases{
        {0.95, 0}, {0.01, 0}, {0.0, -1}, {0.005, 2}, {0.0049, 2}, {0.001, 2}, {0.0001, 3}, {1e-12, -1},
    };
    for (const auto& [x, digits] : cases) {
        EXPECT_EQ(SkillModel::DetermineDigits(x), digits) << x;
    }
}

TEST(SkillModelTest, EffectTextsTakeEachSkillsOwnForm) {
    Fakes::TestLanguage language({
        {"Skills/SkillDescriptionDamageIncrease", "Damage{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionReduceCostsLevelUp", "Level-up price{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionReduceTimeToLookForTarget", "Re-aim{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionAutoCollectOnImpact", "Collects{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionCriticalChance", "Critical chance{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionSoulSparkEarnIncrease", "Soul sparks{FORMAT}{VALUE}"},
    });
    struct Case {
        SkillType type;
        double value;
        std::string text;
    };
    // The value means something different per skill. Damage 0.25 is a gain, a cost of 0.95 is a
    // factor shown as the 5 % saved, and 1.5 for re-aiming is plain seconds. Rounding shows at the
    // edges: 12.5 % becomes 12, and a saving of 0.4 % becomes 0 but keeps its minus sign.
    const Case cases[] = {
        {SkillType::DamageIncrease, 0.25, "Damage: +25%"},
        {SkillType::SoulSparkEarnIncrease, 0.125, "Soul sparks: +12%"},
        {SkillType::ReduceCostsLevelUp, 0.95, "Level-up price: -5%"},
        {SkillType::ReduceCostsLevelUp, 0.996, "Level-up price: -0%"},
        {SkillType::ReduceTimeToLookForTarget, 1.5, "Re-aim: -1.50s"},
        {SkillType::AutoCollectOnImpact, -1.0, "Collects: <sprite name=checkmark>"},
        {SkillType::CriticalChance, 0.035, "Critical chance: +3.50 %"},
        {SkillType::None, 1.0, "Skill Effect 0: unknown!"},
    };
    for (const Case& c : cases) {
        // The separator passed in takes the place of {FORMAT}, so one template serves several
        // layouts.
        EXPECT_EQ(SkillModel::GetSkillEffectDescription(c.type, c.value, ": "), c.text) << c.text;
    }
}

TEST(SkillModelTest, FragmentTextsNameTheAmountAndTheSkill) {
    Fakes::TestLanguage language({{"Skills/FragmentsAmount", "{AMOUNT} {TYPE}"}, {"Skills/SkillNameSpeedUp", "Swift"}});
    // The template holds no "x"; it is added to the amount by the code.
    EXPECT_EQ(SkillModel::GetFragmentsDescription(SkillType::SpeedUp, 3), "3x Swift");
    Game::Reward reward;
    reward.RewardType = Game::RewardType::SkillFragment;
    // A fragment reward names its skill by text and carries the amount in Value, so the name has
    // to match a skill type.
    reward.ParameterOne = std::string("SpeedUp");
    reward.Value = int32_t{2};
    EXPECT_EQ(SkillModel::GetFragmentsDescriptionForReward(reward), "2x Swift");
    reward.RewardType = Game::RewardType::Premium;
    // The skill name and amount are still set here. The reward type alone decides, and a different
    // type gives the placeholder text.
    EXPECT_EQ(SkillModel::GetFragmentsDescriptionForReward(reward), "???");
}

TEST(SkillModelTest, BrokenModelsAreLeftOutAndTheRestLoad) {
    // The first entry is complete. The six after it bring, in turn, a repeated type, the type
    // None, a merge level of 6, a display offset of 1, a negative pick weight and missing effects.
    const std::string text = R"({"skillModels": [
        {"skillType": "SpeedUp", "skillPickDropWeight": 2, "lootDropWeight": 1, "isEnabledForLootDrops": true,
         "isUniquePerMergeLevel": false, "maxBallMergeLevel": 5, "skillRarityDisplayOffset": 0,
         "effectCommon": 0.1, "effectUncommon": 0.2, "effectRare": 0.3, "effectEpic": 0.4, "effectLegendary": 0.5},
        {"skillType": "SpeedUp", "skillPickDropWeight": 9, "maxBallMergeLevel": 5,
         "effectCommon": 1, "effectUncommon": 1, "effectRare": 1, "effectEpic": 1, "effectLegendary": 1},
        {"skillType": "None", "effectCommon": 1, "effectUncommon": 1, "effectRare": 1, "effectEpic": 1,
         "effectLegendary": 1},
        {"skillType": "DamageIncrease", "maxBallMergeLevel": 6, "effectCommon": 1, "effectUncommon": 1,
         "effectRare": 1, "effectEpic": 1, "effectLegendary": 1},
        {"skillType": "CriticalChance", "skillRarityDisplayOffset": 1, "effectCommon": 1, "effectUncommon": 1,
         "effectRare": 1, "effectEpic": 1, "effectLegendary": 1},
        {"skillType": "CriticalDamage", "skillPickDropWeight": -1, "effectCommon": 1, "effectUncommon": 1,
         "effectRare": 1, "effectEpic": 1, "effectLegendary": 1},
        {"skillType": "SoulSparkEarnIncrease", "effectCommon": 1}
    ]})";
    std::string error;
    const auto database = SkillModelDatabase::FromJson(text, &error);
    ASSERT_TRUE(database.has_value()) << error;
    // One model left out of seven covers all six rejected entries at once; the lookups below
    // single out some of them.
    ASSERT_EQ(database->SkillModels().size(), 1u);
    const SkillModel* speed = database->GetSkillModel(SkillType::SpeedUp);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->SkillPickDropWeight, 2) << "the first model of a type is kept";
    EXPECT_EQ(database->GetSkillModel(SkillType::None), nullptr);
    EXPECT_EQ(database->GetSkillModel(SkillType::DamageIncrease), nullptr);
    // Text without the expected outer object fails as a whole and gives no database, unlike a bad
    // entry, which is dropped by itself.
    EXPECT_FALSE(SkillModelDatabase::FromJson("[]", &error).has_value());
}

// The shipped models: one per skill type, each usable by the rules and the screens.
TEST(SkillModelTest, TheShippedModelsCoverEverySkillAndMeetTheirConstraints) {
    // The root must be set before Load, which reads the models from the resources.
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    const SkillModelDatabase database = SkillModelDatabase::Load();
    // One less than the number of types, as None has no model. Together with the lookup per type
    // in the loop, this rules out both gaps and extras.
    ASSERT_EQ(database.SkillModels().size(), static_cast<std::size_t>(SkillModelDatabase::TotalNumSkillTypes - 1));
    bool anyLoot = false;
    for (int value = 1; value < SkillModelDatabase::TotalNumSkillTypes; ++value) {
        const auto type = static_cast<SkillType>(value);
        const SkillModel* model = database.GetSkillModel(type);
        ASSERT_NE(model, nullptr) << Game::Skills::ToString(type);
        SCOPED_TRACE(std::string(Game::Skills::ToString(type)));
        EXPECT_TRUE(UI::Sprites::Has(model->Sprite)) << model->Sprite;
        // A model counts as loot when it is enabled and has a positive weight; one of the two is
        // not enough.
        anyLoot = anyLoot || (model->IsEnabledForLootDrops && model->LootDropWeight > 0);
        const bool isCost = type == SkillType::ReduceCostsNewBall || type == SkillType::ReduceCostsLevelUp;
        // Begins at the neutral value, so the Common effect is checked too: a cost factor must be
        // below 1, other effects at least 0.
        double previous = isCost ? 1.0 : 0.0;
        // Stops at the skill's own highest rarity; effects past it are not checked.
        for (int r = 0; r <= static_cast<int>(model->MaxRarity); ++r) {
            const double effect = model->GetEffectValue(static_cast<SkillRarity>(r));
            EXPECT_GT(effect, 0.0);
            // Rarer is stronger: cheaper for the cost skills, more for the others.
            if (isCost) {
                EXPECT_LT(effect, previous) << r;
            } else {
                // Equal values are allowed here but not for the cost skills.
                EXPECT_GE(effect, previous) << r;
            }
            previous = effect;
        }
    }
    EXPECT_TRUE(anyLoot);
    // The start collection's skills must be offered from the first pick on.
    for (const SkillType type : {SkillType::ReduceCostsLevelUp, SkillType::MoneyPerHitIncrease,
                                 SkillType::ReduceTimeToLookForTarget, SkillType::AutoCollectOnImpact}) {
        // The lookup is used without a null check because the loop above has already stopped the
        // test for a missing model.
        EXPECT_GT(database.GetSkillModel(type)->SkillPickDropWeight, 0) << Game::Skills::ToString(type);
    }
}

} // namespace
