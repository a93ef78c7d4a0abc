/*
 * Builds titles, descriptions and effect lines through the game's own models and searches the
 * results for signs of a badly filled text. Each test first gathers its texts as Shown entries,
 * each with a label saying where it came from, and then passes them all to ExpectFilled. The
 * fixture loads the English table and sets up number formatting before each test, and resets the
 * localization afterwards.
 */
#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostModel.h"
#include "Game/Format.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillType.h"
#include "Game/UpgradeModel.h"
#include "Platform/Localization/Localization.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

// The texts the game puts together from the shipped English: upgrade and enhancement rows at their first and later
// levels, boost cards and every reward a ceremony can show. None may keep a placeholder, and none may say a change
// twice ("cost -25% less", a sign and a word for the same direction).
namespace {

struct Shown {
    std::string where;
    std::string text;
};

// Uses non-fatal checks, so one run reports every faulty text together with its label. The
// patterns are static and therefore compiled only once.
void ExpectFilled(const std::vector<Shown>& texts) {
    // Upper case, digits and underscores only: {VALUE} is found, {value} is not.
    static const std::regex placeholder(R"(\{[A-Z_0-9]+\})");
    // Finds "-25% less", also with a space before the percent sign or a closing bold tag after it.
    // "25% less" passes, as it has no minus sign.
    static const std::regex doubled(R"(-[0-9.,]+ ?%(</b>)? (less|lower|fewer|sooner))");
    // Traces of a value that came out empty: two spaces in a row, brackets with nothing in them, a
    // space or a colon and space before a full stop, or a sentence ending in "for .".
    static const std::regex emptyGap(R"(  |\( *\)| \.|: \.|for \.)");
    for (const Shown& shown : texts) {
        SCOPED_TRACE(shown.where + ": \"" + shown.text + "\"");
        EXPECT_FALSE(shown.text.empty());
        EXPECT_FALSE(std::regex_search(shown.text, placeholder)) << "a placeholder left";
        EXPECT_FALSE(std::regex_search(shown.text, doubled)) << "the sign and the word both say less";
        EXPECT_FALSE(std::regex_search(shown.text, emptyGap)) << "a value missing";
    }
}

class FilledTextsTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing language file
        // does not show up as a long list of bad texts.
        ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
        Game::Format::Initialize();
    }
    void TearDown() override { Platform::Localization::ResetForTests(); }
    Fakes::GameTestEnvironment env;
};

TEST_F(FilledTextsTest, UpgradeSkillAndBoostTextsAreWhole) {
    std::vector<Shown> texts;
    for (const auto* models : {&Game::UpgradeModel::Models(), &Game::UpgradeModel::PermanentModels()}) {
        for (const Game::UpgradeModel* model : *models) {
            // The first level, an ordinary one, one of the fifth-level steps and the highest.
            for (const int level : {0, 1, 4, model->MaxLevel - 1}) {
                // Levels count from 0, so 4 is the fifth level and MaxLevel - 1 the highest.
                const std::string where = model->Id + " level " + std::to_string(level);
                texts.push_back({where + " title", model->Title(level)});
                texts.push_back({where + " description", model->Description(level)});
            }
        }
    }
    // A skill's effect line, as the pick and the collection show it.
    for (int type = 1; type <= static_cast<int>(Game::Skills::SkillType::CriticalChance); ++type) {
        // The loop covers the values 1 to CriticalChance, so a skill placed after that one is
        // checked only once the bound is moved.
        const auto skill = static_cast<Game::Skills::SkillType>(type);
        // A price skill's effect is the factor left to pay.
        const bool price = skill == Game::Skills::SkillType::ReduceCostsNewBall ||
                           skill == Game::Skills::SkillType::ReduceCostsLevelUp;
        // For a price skill 0.9 means that 90 percent is left to pay, a cut of 10 percent. The
        // other skills get 0.25 as their effect.
        texts.push_back({std::string(Game::Skills::ToString(skill)) + " effect",
                         Game::Skills::SkillModel::GetSkillEffectDescription(skill, price ? 0.9 : 0.25, "")});
    }
    for (const Game::BoostModel* boost : Game::BoostModel::BoostModels()) {
        texts.push_back({"boost title", boost->Title()});
        texts.push_back({"boost description", boost->Description()});
    }
    ExpectFilled(texts);
}

TEST_F(FilledTextsTest, EveryRewardACeremonyShowsIsWhole) {
    struct Case {
        Game::RewardType type;
        double value;
        std::string parameter;
        bool flag;
    };
    using T = Game::RewardType;
    // Kept by hand, so a reward type newly shown in a ceremony needs its own row. Types that take
    // a parameter or a flag have several rows: RandomSkillFragment comes with the flag off and on,
    // and ChapterReward once for each of its parameters here.
    const std::vector<Case> cases{
        {T::Cash, 1.5e12, "", false},
        {T::Premium, 250, "", false},
        {T::TwoHoursDamageAndMoneyBoost, 1, "", false},
        {T::SuddenDeathOverride, 1, "", false},
        {T::LevelTheme, 1, "unlock75", false},
        {T::UnlockSafe, 1, "", false},
        {T::PlayerActionsBonus, 40, "", false},
        {T::BoostItem, 1, "ItemDamageTimesTen", false},
        {T::BoostItem, 3, "ItemFrenzySpurt", false},
        {T::SoulballsBonus, 12, "", false},
        {T::AdsFreeBoosts5d, 1, "", false},
        {T::PremiumPerkTicket, 2, "", false},
        {T::SkillFragment, 5, "ReduceTimeToLookForTarget", false},
        {T::RandomSkillFragment, 5, "", false},
        {T::RandomSkillFragment, 5, "", true},
        {T::UnlockNimbraControls, 1, "", false},
        {T::ChapterReward, 1, "UnlockAutoMerge", false},
        {T::ChapterReward, 3600, "OfflineTimeSeconds", false},
        {T::ChapterReward, 0.9, "AddBallPriceReduction", false},
        {T::ChapterReward, 0.9, "LevelUpPriceReduction", false},
        {T::ChapterReward, 0.85, "UpgradesPriceReduction", false},
    };
    std::vector<Shown> texts;
    for (const Case& c : cases) {
        // A fresh model for each case, so no field carries over from the row before.
        Game::RewardModel model;
        model.RewardType = c.type;
        model.NumValue = c.value;
        model.StringValue = c.parameter;
        model.BoolValue = c.flag;
        const auto reward = Game::Reward::FromRewardModel(model, false);
        // The suffix tells the two RandomSkillFragment rows apart, which otherwise have the same
        // label.
        const std::string where =
            std::string(Game::ToString(c.type)) + " " + c.parameter + (c.flag ? " (new skill)" : "");
        texts.push_back({where + " title", reward->TitleText()});
        texts.push_back({where + " description", reward->DescriptionText()});
    }
    ExpectFilled(texts);
}

} // namespace
