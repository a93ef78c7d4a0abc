/*
 * Checks the boost catalogue against hand-written tables: the entries in order, lookup by type and
 * by effect, durations, the filtered lists, and texts and icons. Expected values sit in local
 * tables that a loop walks, with a trace naming the case that fails. Durations come from live
 * state, so those tests create an AppController and start a run on a MetaState before asking for
 * them. Catalogue order matters beyond display, because lookup by effect returns the first match
 * and the filtered lists keep that order.
 */
#include "Game/BoostModel.h"

#include "AppController.h"
#include "Fakes/TestLanguage.h"
#include "Game/BoostController.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Format.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Game::BoostEffectType;
using Game::BoostModel;
using Game::BoostType;
using Game::BoostTypeExtensions;

// The catalogue in its order: what each boost does, how long it runs with no enhancement at bundle level 1, where
// it is offered and its icons.
TEST(BoostModelTest, CatalogueEntriesInOrder) {
    // The video flag stands for the placement string: true expects the rewarded-video placement,
    // false an empty one.
    struct Row {
        BoostType type;
        BoostEffectType effect;
        int duration;
        bool video;
        int cost;
        const char* sprite;
        const char* background;
    };
    using T = BoostType;
    using E = BoostEffectType;
    // Rows are matched to the catalogue by index, so a new or moved entry must be added here at
    // the same position. The 432015 seconds of AdsFreeBoosts5d are five days of 86400 seconds plus
    // 15.
    const std::vector<Row> rows = {
        {T::AutoCollect, E::AutoCollect, 1200, true, 0, "auto_collect", "circle"},
        {T::DamageTimesTwo, E::DamageTimesTwo, 3600, true, 0, "damage", "circle"},
        {T::MoneyTimesTwo, E::MoneyTimesTwo, 5400, true, 0, "credits_small", "circle"},
        {T::SpeedUp, E::AutoSpeedup, 1200, true, 0, "speed_max", "circle"},
        {T::ProlongOfflineTime, E::ProlongOfflineTime, 2147483647, true, 0, "zzz", "circle"},
        {T::BallSpeedPlus50Percent, E::BallSpeedPlus50Percent, 120, false, 0, "speed_max", "circle"},
        {T::ItemAutoCollect, E::AutoCollect, 3600, false, 30, "auto_collect", "circle"},
        {T::ItemAutoSpeedup, E::AutoSpeedup, 600, false, 30, "speed_max", "circle"},
        {T::ItemDamageTimesTwo, E::DamageTimesTwo, 3600, false, 50, "damage", "circle"},
        {T::ItemDamageTimesTen, E::DamageTimesTen, 1800, false, 150, "damage", "circle_special"},
        {T::ItemDamageTimesTenLong, E::DamageTimesTen, 3600, false, 250, "damage", "circle_mega"},
        {T::ItemMoneyTimesTen, E::MoneyTimesTen, 600, false, 75, "credits_small", "circle_special"},
        {T::ItemMoneyTimesTenLong, E::MoneyTimesTen, 3600, false, 250, "credits_small", "circle_mega"},
        {T::ItemFrenzySpurt, E::SuddenDeathOverride, 180, false, 30, "sudden_death", "circle"},
        {T::ItemSparkDrill, E::SparkDrill, 90, false, 50, "spark_drill", "circle_special"},
        {T::ItemSparkSpawner, E::SparkSpawner, 90, false, 50, "spark_core", "circle_special"},
        {T::ItemGhostSpark, E::GhostSpark, 90, false, 50, "ghost_color", "circle_special"},
        {T::AdsFreeBoosts5d, E::AdsFreeBoosts, 432015, false, 0, "prism_flat", "circle_mega"},
        {T::AdOfferDamageTimesTwo, E::DamageTimesTwo, 7200, false, 0, "damage", "circle"},
        {T::AdOfferMoneyTimesTwo, E::MoneyTimesTwo, 7200, false, 0, "credits_small", "circle"},
        {T::SuddenDeathOverride, E::SuddenDeathOverride, 180, false, 0, "sudden_death", "circle"},
        {T::None, E::None, 1, false, 0, "", "circle"},
    };
    // The controller root and a running game have to exist before the loop, since DurationSeconds
    // depends on the run's meta state.
    AppController root;
    auto meta = Game::Persistence::MetaState::GetInitialMetaState(0);
    Game::Run::Play(nullptr, meta);
    const auto& models = BoostModel::BoostModels();
    // This has to be an ASSERT: the loop indexes the catalogue by the row number and would read
    // past its end if it were shorter than the table.
    ASSERT_EQ(models.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const BoostModel& model = *models[i];
        SCOPED_TRACE(std::string(ToString(row.type)));
        EXPECT_EQ(model.Type, row.type);
        EXPECT_EQ(model.Effect, row.effect);
        EXPECT_EQ(model.DurationSeconds(), row.duration);
        EXPECT_EQ(model.Placement, row.video ? std::string(BoostModel::RewardedVideoPlacement) : "");
        EXPECT_EQ(model.Cost, row.cost);
        EXPECT_EQ(model.Sprite, row.sprite);
        EXPECT_EQ(model.SpriteBackground, row.background);
        // Comparing addresses shows that Find hands out the catalogue's own entry, so the pointers
        // of two lookups of one type are equal.
        EXPECT_EQ(BoostModel::Find(row.type), &model);
    }
    // No entry carries the value 22, and the search answers with null rather than falling back to
    // the None entry.
    EXPECT_EQ(BoostModel::Find(static_cast<BoostType>(22)), nullptr);
}

// By effect the catalogue is searched in its order, never by the value of the type.
TEST(BoostModelTest, TheFirstEntryOfAnEffectStandsForIt) {
    using T = BoostType;
    using E = BoostEffectType;
    // Several effects belong to more than one type. SuddenDeathOverride resolves to
    // ItemFrenzySpurt, because that entry stands before the type named SuddenDeathOverride;
    // reordering the catalogue would change such answers.
    const std::vector<std::pair<E, T>> cases = {
        {E::DamageTimesTwo, T::DamageTimesTwo},
        {E::MoneyTimesTwo, T::MoneyTimesTwo},
        {E::AutoCollect, T::AutoCollect},
        {E::AutoSpeedup, T::SpeedUp},
        {E::DamageTimesTen, T::ItemDamageTimesTen},
        {E::MoneyTimesTen, T::ItemMoneyTimesTen},
        {E::SuddenDeathOverride, T::ItemFrenzySpurt},
        {E::GhostSpark, T::ItemGhostSpark},
        {E::SparkSpawner, T::ItemSparkSpawner},
        {E::SparkDrill, T::ItemSparkDrill},
        {E::AdsFreeBoosts, T::AdsFreeBoosts5d},
        {E::BallSpeedPlus50Percent, T::BallSpeedPlus50Percent},
        {E::None, T::None},
    };
    for (const auto& [effect, type] : cases) {
        SCOPED_TRACE(std::string(ToString(effect)));
        const BoostModel* model = BoostTypeExtensions::GetBoostModel(effect);
        // Stops the test on a missing entry, since the next line dereferences the pointer.
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->Type, type);
    }
    EXPECT_EQ(BoostTypeExtensions::GetBoostModel(static_cast<E>(14)), nullptr);
}

// Durations are read when a boost starts: enhancements bought and bundles used up later apply to later boosts.
TEST(BoostModelTest, DurationsFollowEnhancementsAndTheBundleLevel) {
    // Declared before the root that receives its address, so it is destroyed after the root.
    Game::UpgradeController upgrades;
    // The 300 seconds lengthen the double damage and double money boosts and their ad offers, for
    // example 3600 + 300 = 3900 and 7200 + 300 = 7500. Item boosts, AutoCollect and
    // SuddenDeathOverride keep their catalogue durations.
    upgrades.PermanentBoostDurationSeconds = 300;
    AppController root;
    root.Use(Game::UpgradeController::Instance, &upgrades);
    auto meta = Game::Persistence::MetaState::GetInitialMetaState(0);
    Game::Run::Play(nullptr, meta);
    struct Case {
        int bundleLevel;
        BoostType type;
        int duration;
    };
    // Each bundle level above the first adds 86400 seconds: level 2 gives 432015 + 86400 = 518415,
    // and level 5 gives 432015 + 4 x 86400 = 777615. The largest level is held at the int maximum.
    const std::vector<Case> cases = {
        {1, BoostType::DamageTimesTwo, 3900},
        {1, BoostType::MoneyTimesTwo, 5700},
        {1, BoostType::AdOfferDamageTimesTwo, 7500},
        {1, BoostType::AdOfferMoneyTimesTwo, 7500},
        {1, BoostType::ItemDamageTimesTwo, 3600},
        {1, BoostType::AutoCollect, 1200},
        {1, BoostType::SuddenDeathOverride, 180},
        {1, BoostType::AdsFreeBoosts5d, 432015},
        {2, BoostType::AdsFreeBoosts5d, 518415},
        {5, BoostType::AdsFreeBoosts5d, 777615},
        // A bundle level beyond any real account cannot wrap the duration around.
        {std::numeric_limits<int>::max(), BoostType::AdsFreeBoosts5d, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)) + " at bundle level " + std::to_string(c.bundleLevel));
        // The level is changed in the meta state the run already uses, without starting a new run,
        // so a duration cached at start would fail here.
        meta->CurrentAdsFreeBoostsLevel = c.bundleLevel;
        EXPECT_EQ(BoostModel::Find(c.type)->DurationSeconds(), c.duration);
    }
}

// The same groups are obtained in two ways, by asking the flag functions about each type value and
// by taking the catalogue's filtered lists. The members must agree, but the order differs: numeric
// for the first, catalogue order for the second.
TEST(BoostModelTest, FlagsByTypeAndTheFilteredLists) {
    std::vector<BoostType> adOffers;
    std::vector<BoostType> items;
    std::vector<BoostType> noFloater;
    // The range ends at 22, a value without a catalogue entry, so the flags are also asked about
    // an unknown type. It must count as neither an ad offer nor an item, yet it does display a
    // floater.
    for (int value = 0; value <= 22; ++value) {
        const auto type = static_cast<BoostType>(value);
        if (BoostTypeExtensions::IsPermanentAdOfferInBoostsTab(type)) {
            adOffers.push_back(type);
        }
        if (BoostTypeExtensions::IsBoostItemType(type)) {
            items.push_back(type);
        }
        if (!BoostTypeExtensions::ShouldDisplayFloater(type)) {
            noFloater.push_back(type);
        }
    }
    using T = BoostType;
    // The order follows the enum values, which is why DamageTimesTwo leads here while AutoCollect
    // leads the catalogue.
    EXPECT_EQ(adOffers,
              (std::vector<T>{T::DamageTimesTwo, T::MoneyTimesTwo, T::AutoCollect, T::ProlongOfflineTime, T::SpeedUp}));
    EXPECT_EQ(items,
              (std::vector<T>{T::ItemDamageTimesTen, T::ItemDamageTimesTwo, T::ItemGhostSpark, T::ItemMoneyTimesTen,
                              T::ItemAutoCollect, T::ItemDamageTimesTenLong, T::ItemMoneyTimesTenLong,
                              T::ItemAutoSpeedup, T::ItemFrenzySpurt, T::ItemSparkSpawner, T::ItemSparkDrill}));
    // Being an ad offer does not decide this flag: DamageTimesTwo and MoneyTimesTwo do show a
    // floater, while the other three ad offers do not.
    EXPECT_EQ(noFloater, (std::vector<T>{T::AutoCollect, T::ProlongOfflineTime, T::SuddenDeathOverride,
                                         T::BallSpeedPlus50Percent, T::SpeedUp}));

    // Reduces models to their types, so that the lists can be compared with plain enum vectors.
    auto types = [](const std::vector<const BoostModel*>& models) {
        std::vector<T> result;
        for (const BoostModel* model : models) {
            result.push_back(model->Type);
        }
        return result;
    };
    EXPECT_EQ(types(BoostModel::PermanentAdOfferBoostModels()),
              (std::vector<T>{T::AutoCollect, T::DamageTimesTwo, T::MoneyTimesTwo, T::SpeedUp, T::ProlongOfflineTime}));
    EXPECT_EQ(types(BoostModel::ItemBoostModels()),
              (std::vector<T>{T::ItemAutoCollect, T::ItemAutoSpeedup, T::ItemDamageTimesTwo, T::ItemDamageTimesTen,
                              T::ItemDamageTimesTenLong, T::ItemMoneyTimesTen, T::ItemMoneyTimesTenLong,
                              T::ItemFrenzySpurt, T::ItemSparkDrill, T::ItemSparkSpawner, T::ItemGhostSpark}));
}

// Titles and descriptions are looked up under a prefix plus the type's name, and {DURATION} is
// replaced by the formatted time. They work without a controller root, unlike the icon names.
TEST(BoostModelTest, TextsAndIcons) {
    Fakes::TestLanguage language({{"Boosts/Title/ItemFrenzySpurt", "Frenzy"},
                                  {"Boosts/Desc/ProlongOfflineTime", "Offline for {DURATION} more"},
                                  {"Boosts/Desc/ItemMoneyTimesTen", "x10 for {DURATION}"}});
    const BoostModel& frenzy = *BoostModel::Find(BoostType::ItemFrenzySpurt);
    EXPECT_EQ(frenzy.Title(), "Frenzy");
    // The prolonged offline time never runs out by time; its text shows the four hours it adds.
    EXPECT_EQ(BoostModel::Find(BoostType::ProlongOfflineTime)->Description(),
              "Offline for " + Game::Format::Time(14400.0f) + " more");
    // The ordinary case: the text shows the entry's own duration, 600 seconds.
    EXPECT_EQ(BoostModel::Find(BoostType::ItemMoneyTimesTen)->Description(), "x10 for " + Game::Format::Time(600.0f));
    // A title with no translation in the table comes back empty, not as its key.
    EXPECT_EQ(BoostModel::Find(BoostType::DamageTimesTwo)->Title(), "");

    // Icons are named only once a boost controller exists.
    EXPECT_EQ(BoostTypeExtensions::GetIconSprite(BoostType::ItemGhostSpark), std::nullopt);
    AppController root;
    // After this call the lookup that had no answer above yields the sprite of the catalogue
    // entry.
    root.InstallSystems();
    EXPECT_EQ(BoostTypeExtensions::GetIconSprite(BoostType::ItemGhostSpark), "ghost_color");
    // With the controller present, a type outside the catalogue still gives no name instead of
    // failing.
    EXPECT_EQ(BoostTypeExtensions::GetIconSprite(static_cast<BoostType>(40)), std::nullopt);
}

} // namespace
