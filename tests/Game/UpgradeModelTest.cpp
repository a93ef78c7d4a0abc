/*
 * Checks the table of upgrade models: money and premium prices, extra factors, displayed texts,
 * conversion between legacy and current levels, lookup and info popups. Most tests walk a list of
 * cases, fetch each model by id and compare one of its functions with a fixed value, and several
 * then go over Models() and PermanentModels() to hold a rule for the whole table. Levels are
 * zero-based except for premium prices, which count from one. Only the text test needs a language
 * table and only the popup test a game environment.
 */
#include "Game/UpgradeModel.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::UpgradeModel;
using Game::UpgradeType;

const UpgradeModel& Model(std::string_view id) {
    const UpgradeModel* model = UpgradeModel::GetUpgradeModel(id);
    // ASSERT_NE cannot be used in a function that returns a value, so this check reports the id
    // and continues. The ids passed in must therefore exist.
    EXPECT_NE(model, nullptr) << id;
    return *model;
}

// Prices of every run upgrade at its first, a middle and its last level, worked out apart from the game.
TEST(UpgradeModelTest, RunUpgradeCostsAtSeveralLevels) {
    struct Case {
        const char* id;
        int level;
        double cost;
    };
    // The last row of an upgrade shows its number of levels: "bsmi" ends at 3 and so has four. The
    // sudden-death upgrades price their first level apart from the rest: "usd" jumps from 1e8 to
    // about 4.8e16 at level 1, then grows only about 14,500 times over the next three levels.
    const std::vector<Case> cases = {
        {"dbd", 0, 312538.93555200007},
        {"dbd", 4, 4835529188249623.0},
        {"dbd", 49, 3.6063785028850676e+130},
        {"bd", 0, 3000.0},
        {"bd", 8, 178799.40864000004},
        // Level 9 is priced and shown as 11: the skipped tenth number.
        {"bd", 9, 552070.0839936001},
        {"bd", 17, 59048112.11294483},
        {"bd", 399, 1.827304904281194e+116},
        {"dbm", 0, 265663254.5082518},
        {"dbm", 1, 33857818197715.156},
        {"dbm", 49, 3.901789771821463e+258},
        {"sucd", 0, 1953135000000000.0},
        {"sucd", 29, 9.818186930595453e+217},
        {"ucd", 0, 2000000000.0},
        {"ucd", 9, 9765636000000000.0},
        {"ucd", 249, 8.236092143148847e+201},
        {"bcd", 0, 9000000.0},
        {"bcd", 1, 31000000.0},
        {"bcd", 199, 4.1961560518912265e+126},
        {"sbcd", 0, 3.1443e+17},
        {"sbcd", 1, 6.18003e+18},
        {"sbcd", 99, 7.31153275458596e+145},
        {"mbcd", 0, 1e+21},
        {"mbcd", 1, 2.7868699999999998e+25},
        {"mbcd", 39, 2.7269539843853198e+82},
        {"mucd", 0, 1.5e+21},
        {"mucd", 1, 4.374519999999999e+25},
        {"mucd", 39, 1.4271326607886842e+80},
        {"bsmi", 0, 2300000000000000.0},
        {"bsmi", 1, 5.62e+16},
        {"bsmi", 3, 3.7789e+19},
        {"bsma", 0, 2250010000000000.0},
        {"bsma", 4, 8.106751406750001e+20},
        {"usd", 0, 1e8},
        {"usd", 1, 4.8341698416e+16},
        {"usd", 4, 7.022494081775172e+20},
        {"usdd", 0, 1743000000.0},
        {"usdd", 1, 7.1455718842e+16},
        {"usdd", 4, 1.1709493807132694e+21},
        {"usdti", 0, 11572000000.0},
        {"usdti", 1, 9.6398738992e+17},
        {"usdti", 3, 7.775136505931383e+20},
    };
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " level " + std::to_string(c.level));
        // The tolerance is relative to the size of the number, so the same check works for 3000
        // and for 3.9e+258.
        EXPECT_DOUBLE_EQ(Model(c.id).Cost(c.level), c.cost);
        covered.insert(c.id);
    }
    // A run upgrade added to the table without a row above fails here, so no price curve goes
    // untested.
    for (const UpgradeModel* model : UpgradeModel::Models()) {
        EXPECT_TRUE(covered.contains(model->Id)) << model->Id << " has no priced level here";
    }
    // Enhancements cost premium currency, never money.
    for (const UpgradeModel* model : UpgradeModel::PermanentModels()) {
        EXPECT_EQ(model->Cost(0), 0.0) << model->Id;
    }
}

TEST(UpgradeModelTest, FactorFunctionsOfTheSpecialDamageAndMoneyUpgrades) {
    struct Case {
        const char* id;
        int level;
        int factor;
    };
    // "dbd" returns 4 on every fifth level shown (4 and 9) and 1 on the others, while "dbm"
    // returns its level plus one. The function gives the added part: a level multiplies by 1 plus
    // this value, so five levels of "dbd" make 2 * 2 * 2 * 2 * 5 = 80.
    const std::vector<Case> cases = {
        {"dbd", 0, 1},  {"dbd", 3, 1}, {"dbd", 4, 4}, {"dbd", 9, 4},
        {"dbd", 10, 1}, {"dbm", 0, 1}, {"dbm", 2, 3}, {"dbm", 49, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " level " + std::to_string(c.level));
        // ASSERT ends the test here if the function is unset, before the next line would call it.
        ASSERT_TRUE(Model(c.id).FactorFunc);
        EXPECT_EQ(Model(c.id).FactorFunc(c.level), c.factor);
    }
    for (const UpgradeModel* model : UpgradeModel::Models()) {
        // Other run upgrades must leave the function unset, as their effect per level does not
        // vary this way.
        if (model->Id != "dbd" && model->Id != "dbm") {
            EXPECT_FALSE(model->FactorFunc) << model->Id;
        }
    }
}

// Each term translates to "<term>|{REP}", so the text shows which term was chosen and what replaced "{REP}".
TEST(UpgradeModelTest, TitlesAndDescriptionsPickTheirTermAndReplacementByLevel) {
    const std::vector<std::string> terms = {
        "Upgrade/BallDamageTitle",
        "Upgrade/BallDamageDesc",
        "Upgrade/SpecialBallDamageTitle",
        "Upgrade/SpecialBallDamageDesc",
        "Upgrade/SpecialBallDamageDescDouble",
        "Upgrade/MoneyBonusDesc",
        "Upgrade/PriceReductionLevelUpTitle",
        "Upgrade/PriceReductionLevelUpDesc",
        "Upgrade/PriceReductionNewBallDesc",
        "Upgrade/BallSpeedMinDesc",
        "Upgrade/SuddenDeathFirstTitle",
        "Upgrade/SuddenDeathTitle",
        "Upgrade/SuddenDeathFirstDesc",
        "Upgrade/SuddenDeathDesc",
        "Upgrade/SuddenDeathDelayDesc",
    };
    std::map<std::string, std::string> table;
    for (const std::string& term : terms) {
        // A term is its own translation, so a wrong choice of term is visible in the failure
        // message.
        table[term] = term + "|{REP}";
    }
    Fakes::TestLanguage language(table);

    struct Case {
        const char* id;
        int level;
        bool title;
        const char* text;
    };
    // Titles count from one: level 3 of "dbd" reads IV, and level 8 of "bd" reads 9. A text that
    // ends at the bar had "{REP}" replaced with nothing. Percentages agree with the factors: "dbm"
    // at level 2 has a factor of 3 and shows +300%, which multiplies money by 4. Level 4 of "dbd"
    // is the stronger fifth level and so drops the "Double" description.
    const std::vector<Case> cases = {
        {"bd", 0, true, "<smallcaps>Upgrade/BallDamageTitle|1</smallcaps>"},
        {"bd", 8, true, "<smallcaps>Upgrade/BallDamageTitle|9</smallcaps>"},
        {"bd", 9, true, "<smallcaps>Upgrade/BallDamageTitle|11</smallcaps>"},
        {"bd", 0, false, "Upgrade/BallDamageDesc|25%"},
        {"dbd", 3, true, "<smallcaps>Upgrade/SpecialBallDamageTitle|IV</smallcaps>"},
        {"dbd", 4, true, "<smallcaps>Upgrade/SpecialBallDamageTitle|V</smallcaps>"},
        {"dbd", 3, false, "Upgrade/SpecialBallDamageDescDouble|"},
        {"dbd", 4, false, "Upgrade/SpecialBallDamageDesc|"},
        {"dbm", 2, false, "Upgrade/MoneyBonusDesc|<b>+300%</b>"},
        {"sucd", 0, true, "<smallcaps>Upgrade/PriceReductionLevelUpTitle|I</smallcaps>"},
        {"sucd", 0, false, "Upgrade/PriceReductionLevelUpDesc|<b>-75%</b>"},
        {"ucd", 0, false, "Upgrade/PriceReductionLevelUpDesc|-25%"},
        {"bcd", 0, false, "Upgrade/PriceReductionNewBallDesc|-25%"},
        {"mbcd", 0, false, "Upgrade/PriceReductionNewBallDesc|<b>-99%</b>"},
        {"mucd", 0, false, "Upgrade/PriceReductionLevelUpDesc|<b>-99%</b>"},
        {"bsmi", 0, false, "Upgrade/BallSpeedMinDesc|+20%"},
        {"usd", 0, true, "<smallcaps>Upgrade/SuddenDeathFirstTitle|1</smallcaps>"},
        {"usd", 1, true, "<smallcaps>Upgrade/SuddenDeathTitle|2</smallcaps>"},
        {"usd", 0, false, "Upgrade/SuddenDeathFirstDesc|1"},
        {"usd", 2, false, "Upgrade/SuddenDeathDesc|3"},
        {"usdd", 1, false, "Upgrade/SuddenDeathDelayDesc|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " level " + std::to_string(c.level) + (c.title ? " title" : " desc"));
        const UpgradeModel& model = Model(c.id);
        EXPECT_EQ(c.title ? model.Title(c.level) : model.Description(c.level), c.text);
    }
}

TEST(UpgradeModelTest, EnhancementPremiumPrices) {
    struct Case {
        const char* id;
        int level;
        int premium;
    };
    // Here level 1 is the first level, unlike in Cost. Most rows can be checked by hand: "pDB"
    // costs 3 per level, so 300 at level 100, and "pACR" fits 15 + 29 * 10 = 305 at level 30.
    const std::vector<Case> cases = {
        {"pSB", 1, 10},  {"pSB", 2, 15},    {"pNCU", 1, 2000}, {"pDB", 1, 3},    {"pDB", 100, 300},
        {"pACR", 1, 15}, {"pACR", 30, 305}, {"pBD2", 20, 200}, {"pOGD", 24, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " level " + std::to_string(c.level));
        EXPECT_EQ(Model(c.id).GetPremiumCostForLevel(c.level), c.premium);
    }
    // The premium flag must agree with the list a model is in, because it decides whether levels
    // are kept with the account or with the run.
    for (const UpgradeModel* model : UpgradeModel::PermanentModels()) {
        EXPECT_TRUE(model->IsPremiumUpgrade()) << model->Id;
    }
    for (const UpgradeModel* model : UpgradeModel::Models()) {
        EXPECT_FALSE(model->IsPremiumUpgrade()) << model->Id;
    }
}

TEST(UpgradeModelTest, LegacyLevelConversions) {
    struct Case {
        UpgradeType type;
        int legacy;
        int current;
    };
    // Legacy to new.
    const std::vector<Case> toNew = {
        {UpgradeType::BallDamage, 19, 17},          {UpgradeType::BallDamage, 8, 8},
        {UpgradeType::PriceReductionLevelUp, 9, 8}, {UpgradeType::SpecialBallDamage, 29, 2},
        {UpgradeType::SpecialBallDamage, 8, 0},     {UpgradeType::SpecialPriceReductionLevelUp, 19, 1},
        {UpgradeType::MoneyBonus, 59, 2},           {UpgradeType::MoneyBonus, 18, 0},
        {UpgradeType::BallSpeedMax, 3, 3},
    };
    for (const Case& c : toNew) {
        SCOPED_TRACE(std::string(ToString(c.type)) + " legacy " + std::to_string(c.legacy));
        EXPECT_EQ(UpgradeModel::UpgradeLevelLegacyToNew(c.type, c.legacy), c.current);
    }
    // The columns keep their order, so the input is now the last number and the expected result
    // the middle one. A packed level returns to the last legacy level of its block: (2 + 1) * 10 -
    // 1 = 29. The two directions are not exact inverses: legacy 19 becomes 17, but 17 goes back to
    // 18.
    const std::vector<Case> toLegacy = {
        {UpgradeType::BallDamage, 18, 17},       {UpgradeType::PriceReductionLevelUp, 10, 9},
        {UpgradeType::SpecialBallDamage, 29, 2}, {UpgradeType::MoneyBonus, 59, 2},
        {UpgradeType::SuddenDeath, 4, 4},
    };
    for (const Case& c : toLegacy) {
        SCOPED_TRACE(std::string(ToString(c.type)) + " new " + std::to_string(c.current));
        EXPECT_EQ(UpgradeModel::UpgradeLevelNewToLegacy(c.type, c.current), c.legacy);
    }
}

TEST(UpgradeModelTest, EveryTypeHasOneEntryFoundByIdAndByType) {
    EXPECT_EQ(UpgradeModel::Models().size(), 14u);
    EXPECT_EQ(UpgradeModel::PermanentModels().size(), 14u);
    std::set<std::string> ids;
    std::set<UpgradeType> types;
    for (const auto* list : {&UpgradeModel::Models(), &UpgradeModel::PermanentModels()}) {
        for (const UpgradeModel* model : *list) {
            // The sets are shared by both lists, so an id or type used once in each list also
            // counts as a duplicate.
            EXPECT_TRUE(ids.insert(model->Id).second) << model->Id;
            EXPECT_TRUE(types.insert(model->UpgradeType).second) << model->Id;
            // Comparing pointers shows that a lookup returns the very entry of the list and not an
            // equal copy.
            EXPECT_EQ(UpgradeModel::GetUpgradeModel(model->Id), model);
            EXPECT_EQ(UpgradeModel::GetUpgradeModel(model->UpgradeType), model);
        }
    }
    // All 28 entries have different types, 14 from each list.
    EXPECT_EQ(types.size(), 28u);
    EXPECT_EQ(UpgradeModel::GetUpgradeModel(UpgradeModel::UnlockNimbraControlsUpgradeId),
              UpgradeModel::GetUpgradeModel(UpgradeType::PermanentNimbraControlsUnlock));
    // Ids must match in full: an id followed by a level number, as in "pNCU1", finds nothing.
    EXPECT_EQ(UpgradeModel::GetUpgradeModel("pNCU1"), nullptr);
    // The value 28 belongs to none of the 28 types, and the lookup must answer it with null
    // instead of reading past the table.
    EXPECT_EQ(UpgradeModel::GetUpgradeModel(static_cast<UpgradeType>(28)), nullptr);
    EXPECT_TRUE(Model("pBD").IsHiddenIfUntouched);
}

// The two info buttons: the convenience controls show their preview picture between the two texts and close with
// "Main/ButtonOk"; the legacy boost-duration popup closes with the generic accept button.
TEST(UpgradeModelTest, InfoButtonsOpenTheirPopups) {
    Fakes::GameTestEnvironment env;
    struct Case {
        const char* id;
        const char* title;
        int previewAt;
        bool genericAccept;
    };
    // A preview position of 1 puts the picture before the second text, and -1 means that no
    // picture is shown.
    const Case cases[] = {
        {"pNCU", "NimbraControls/Title", 1, false},
        {"pBD", "Upgrade/LegacyPopup/LegacyUpgradeTitle", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The environment is shared by both cases, so the popup of the first must be dropped for
        // the count below to be 1.
        env.Ui.Popups.clear();
        ASSERT_TRUE(Model(c.id).InfoButtonCallback);
        Model(c.id).InfoButtonCallback();
        // The size is asserted before the first element is read, since indexing an empty list is
        // undefined. The same holds for the buttons below.
        ASSERT_EQ(env.Ui.Popups.size(), 1u);
        const Game::GenericPopupContent& popup = env.Ui.Popups[0];
        EXPECT_EQ(popup.Title, c.title);
        EXPECT_EQ(popup.Texts.size(), 2u);
        EXPECT_EQ(popup.NimbraControlsPreviewAt, c.previewAt);
        ASSERT_EQ(popup.Buttons.size(), 1u);
        EXPECT_EQ(popup.Buttons[0].IsGenericAccept, c.genericAccept);
        // The label is compared only for a custom button, because the generic accept button is
        // identified by its flag.
        if (!c.genericAccept) {
            EXPECT_EQ(popup.Buttons[0].Label, "Main/ButtonOk");
        }
    }
}

} // namespace
