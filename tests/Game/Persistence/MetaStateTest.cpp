/*
 * Pins down what a new account's record holds and how its level themes are switched on and off.
 * GetInitialMetaState supplies the record in most tests; the theme tests then overwrite its lists
 * directly and watch how the activation methods change or read them.
 */
#include "Game/Persistence/MetaState.h"

#include <gtest/gtest.h>

namespace {

using Game::Persistence::MetaState;

TEST(MetaStateTest, NewAccountValues) {
    const auto m = MetaState::GetInitialMetaState(1234);
    const std::vector<std::string> onlyDefault{"default"};
    EXPECT_EQ(m->Premium, 10);
    EXPECT_EQ(m->CurrentSafeLevel, 1);
    EXPECT_EQ(m->CurrentAdsFreeBoostsLevel, 1);
    EXPECT_EQ(m->PlayerActions, 0);
    EXPECT_EQ(m->PlayerActionsPayedOut, 0);
    EXPECT_EQ(m->PlayerActionsBonus, 0);
    EXPECT_FALSE(m->HasPurchasedStarterBundle);
    // A new account marks the difference as not measured, while a plainly constructed MetaState
    // holds 0. Code that builds the state itself has to set the marker.
    EXPECT_EQ(m->LastServerTimestampDiff, MetaState::NotMeasured);
    EXPECT_EQ(m->UnlockedLevelThemes, onlyDefault);
    EXPECT_EQ(m->ActiveLevelThemes, onlyDefault);
    EXPECT_EQ(m->UnlockedSparkThemes, onlyDefault);
    EXPECT_EQ(m->UnlockedTrailThemes, onlyDefault);
    EXPECT_EQ(m->ActiveSparkTheme, "default");
    EXPECT_EQ(m->ActiveTrailTheme, "default");
    EXPECT_TRUE(m->Enhancements.empty());
    EXPECT_TRUE(m->BoostItems.empty());
    EXPECT_TRUE(m->RewardedChapters.empty());
    // ASSERT, not EXPECT, because the next line goes through the pointer.
    ASSERT_NE(m->SkillCollection, nullptr);
    EXPECT_EQ(m->SkillCollection->Items.size(), 4u);
    ASSERT_NE(m->MetaStatistics, nullptr);
    EXPECT_EQ(m->MetaStatistics->RegisterTimestamp, 1234);
    EXPECT_NE(m->DailyPerks, nullptr);
    EXPECT_NE(m->BoostItemSaleNotificationStatus, nullptr);
    ASSERT_NE(m->Achievements, nullptr);
    EXPECT_FALSE(m->Achievements->Levels.has_value());
}

TEST(MetaStateTest, ConstructedStateReadsAMissingDifferenceAsKnownZero) {
    EXPECT_EQ(MetaState{}.LastServerTimestampDiff, 0);
}

// Both methods return whether the list changed. One theme has to stay active, so a list of one
// refuses removal, and an id that is already active is not added again.
TEST(MetaStateTest, LevelThemeActivation) {
    struct Case {
        const char* name;
        std::vector<std::string> active;
        bool activate;
        std::string id;
        bool result;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"last active theme stays", {"default"}, false, "default", false, {"default"}},
        {"last active theme stays for another id", {"default"}, false, "other", false, {"default"}},
        {"one of two is removed", {"default", "unlock75"}, false, "default", true, {"unlock75"}},
        {"inactive id is not removed", {"default", "unlock75"}, false, "unlock100", false, {"default", "unlock75"}},
        {"activate appends", {"default"}, true, "unlock75", true, {"default", "unlock75"}},
        {"activate twice adds nothing", {"default", "unlock75"}, true, "unlock75", false, {"default", "unlock75"}},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no theme list carries over from the one before.
        auto m = MetaState::GetInitialMetaState(0);
        m->ActiveLevelThemes = c.active;
        const bool result = c.activate ? m->ActivateLevelThemeModel(c.id) : m->DeactivateLevelThemeModel(c.id);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(m->ActiveLevelThemes, c.after) << c.name;
    }
}

// Being active takes both lists: an id in ActiveLevelThemes counts for nothing until
// UnlockedLevelThemes holds it too.
TEST(MetaStateTest, ActiveThemeCountsOnlyWhenOwned) {
    auto m = MetaState::GetInitialMetaState(0);
    m->ActiveLevelThemes.push_back("unlock75");
    EXPECT_FALSE(m->IsLevelThemeModelActive("unlock75"));
    m->UnlockedLevelThemes.push_back("unlock75");
    EXPECT_TRUE(m->IsLevelThemeModelActive("unlock75"));
}

} // namespace
