/*
 * Covers the collection page of the skills popup: row texts, unlocking a rarity, the count of
 * skills still to find, the info text and the news highlight. Row looks and info texts come from
 * static functions that take an item and its model, so those tests need no open popup. The others
 * fill the player's collection first, open the tab, and then compare its widgets with the data
 * after a tap or a change.
 */
#include "UI/Skills/SkillCollectionTab.h"
#include "Fakes/RecordingHub.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillsUnlockController.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/Skills/SkillCollectionItemRarityView.h"
#include "UI/Skills/SkillCollectionItemRarityViewItem.h"
#include "UI/Skills/SkillCollectionItemView.h"
#include "UI/Skills/SkillsScreen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Game::Skills::SkillCollectionItem;
using Game::Skills::SkillRarity;
using Game::Skills::SkillType;
using UI::Skills::SkillCollectionItemView;

class SkillCollectionTabTest : public SkillsScreen {
protected:
    // Opens the popup on its collection page and lets one frame pass before handing out the tab.
    UI::Skills::SkillCollectionTab& Open() {
        UI::Skills::SkillsPopup* popup = UI::Skills::SkillsPopup::ShowCollectionOf(env.Ui);
        EXPECT_NE(popup, nullptr);
        Frame();
        return *popup->Collection();
    }
    const Game::Skills::SkillModel* ModelOf(SkillType type) { return Game::Skills::SkillModelDatabase::ModelOf(type); }
};

TEST_F(SkillCollectionTabTest, ARowShowsTheFragmentsAgainstTheNextRarityAndWhatItsButtonDoes) {
    struct Case {
        int amount;
        SkillRarity unlocked;
        std::string amountText;
        std::string button;
        bool interactable;
    };
    const std::string uncommon = "<COLOR=#66E673>UNCOMMON</COLOR>";
    const std::string legendary = "<COLOR=#FFB300>LEGENDARY</COLOR>";
    // Fragments are measured against the next rarity's total: 5 of 10 leaves 5 to find, 12 of 10
    // allows an unlock, and once Uncommon is unlocked the same 12 of 50 leaves 38. For Epic with
    // 250 the amount text is empty though an unlock remains, so an empty text alone does not mean
    // finished.
    const Case cases[] = {
        {5, SkillRarity::Common, "5 / 10 fragments", "FIND 5 MORE", false},
        {12, SkillRarity::Common, "12 / 10 fragments", "UNLOCK " + uncommon, true},
        {12, SkillRarity::Uncommon, "12 / 50 fragments", "FIND 38 MORE", false},
        {250, SkillRarity::Epic, "", "UNLOCK " + legendary, true},
        {250, SkillRarity::Legendary, "", "FULLY UNLOCKED", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount));
        const SkillCollectionItem item{SkillType::DamageIncrease, c.unlocked, c.amount};
        const auto look = SkillCollectionItemView::LookOf(item, ModelOf(SkillType::DamageIncrease));
        EXPECT_EQ(look.AmountText, c.amountText);
        EXPECT_EQ(look.MergeButtonLabel, c.button);
        EXPECT_EQ(look.MergeInteractable, c.interactable);
    }
    // A skill whose highest rarity is Common: its one fragment is all there is to have.
    const auto flag = SkillCollectionItemView::LookOf({SkillType::AutoCollectOnImpact, SkillRarity::Common, 1},
                                                      ModelOf(SkillType::AutoCollectOnImpact));
    EXPECT_EQ(flag.AmountText, "");
    EXPECT_EQ(flag.MergeButtonLabel, "FULLY UNLOCKED");
    EXPECT_FALSE(flag.MergeInteractable);
}

TEST_F(SkillCollectionTabTest, OneTapUnlocksOneRarityWithoutAHubEvent) {
    // 12 fragments reach the 10 for Uncommon but not the 50 for the next rarity, so one tap has
    // just one step to take.
    Meta().SkillCollection->Items = {{SkillType::DamageIncrease, SkillRarity::Common, 12},
                                     {SkillType::SpeedUp, SkillRarity::Common, 1}};
    UI::Skills::SkillCollectionTab& tab = Open();
    ASSERT_EQ(tab.Rows().size(), 2u);
    // Taken before the tap and read after it, so the test relies on an unlock updating this row in
    // place rather than replacing it.
    SkillCollectionItemView& row = *tab.Rows()[0].Get();
    // Created once the tab is open, so only events from the tap onwards can be recorded.
    Fakes::RecordingHub hub;
    Tap("SkillsPopup/Panel/Pages/Collection/SkillCollectionTab/Content/Item/MergeButton");
    EXPECT_TRUE(hub.Events.empty());
    EXPECT_EQ(Meta().SkillCollection->Items[0].UnlockedRarity, SkillRarity::Uncommon);
    // Still 12: unlocking does not spend fragments, it only moves the target.
    EXPECT_EQ(row.AmountText()->Text(), "12 / 50 fragments");
    EXPECT_FALSE(row.MergeButton()->Interactable());
    EXPECT_EQ(row.MergeButtonText()->Text(), "FIND 38 MORE");
    // The icon shows Uncommon, with a pip for Common below it.
    const auto& pips = row.RarityView()->LowerRarityViews();
    EXPECT_TRUE(pips[0]->GetGameObject().ActiveSelf());
    EXPECT_FALSE(pips[1]->GetGameObject().ActiveSelf());
    // Two of the 11 types are in the collection, which leaves 9.
    EXPECT_EQ(tab.KeepPlayingText()->Text(), "<i>9 more skills to find. Keep playing!");
}

TEST_F(SkillCollectionTabTest, TheKeepPlayingLineCountsTheTypesStillToFind) {
    Meta().SkillCollection->Items.clear();
    // One item for each of the 11 types, so none is left to find.
    for (int type = 1; type <= 11; ++type) {
        Meta().SkillCollection->Items.push_back({static_cast<SkillType>(type), SkillRarity::Common, 1});
    }
    UI::Skills::SkillCollectionTab& tab = Open();
    EXPECT_EQ(tab.Rows().size(), 11u);
    EXPECT_EQ(tab.KeepPlayingText()->Text(), "<i>0 more skills to find. Keep playing!");
    // New fragments rebuild the rows while the tab shows.
    Meta().SkillCollection->Items.pop_back();
    // Removing an item directly leaves the tab showing 11 rows; adding fragments makes it rebuild.
    // SpeedUp is among the 10 items left, so it adds no row of its own, and a count of 11 would
    // mean stale rows.
    Meta().SkillCollection->AddSkillFragments(SkillType::SpeedUp, 1);
    EXPECT_EQ(tab.Rows().size(), 10u);
}

TEST_F(SkillCollectionTabTest, TheInfoListsEveryUnlockedRarityFromTheHighestDown) {
    const auto rare = SkillCollectionItemView::InfoTextOf({SkillType::DamageIncrease, SkillRarity::Rare, 60},
                                                          ModelOf(SkillType::DamageIncrease));
    std::vector<std::string> rarityLines;
    std::size_t at = 0;
    while ((at = rare.find("<pos=50%>", at)) != std::string::npos) {
        // When no line break comes before the match, rfind returns npos and adding 1 wraps it to
        // 0, the start of the text.
        const std::size_t start = rare.rfind('\n', at) + 1;
        // On a last line without a break, find returns npos and substr simply stops at the end of
        // the text.
        rarityLines.push_back(rare.substr(start, rare.find('\n', at) - start));
        // Steps past this match, as the search would otherwise find it again forever.
        ++at;
    }
    // Rare, Uncommon and Common, one line each, with the highest first.
    ASSERT_EQ(rarityLines.size(), 3u);
    EXPECT_NE(rarityLines[0].find("Rare"), std::string::npos);
    EXPECT_NE(rarityLines[0].find("+25%"), std::string::npos) << rarityLines[0];
    EXPECT_NE(rarityLines[2].find("Common"), std::string::npos);
    EXPECT_NE(rare.find("60 Fragments\n"), std::string::npos);
    EXPECT_EQ(rare.find("Up to spark level"), std::string::npos) << "offered up to merge level 5: no limit line";
    const auto levelZero = SkillCollectionItemView::InfoTextOf({SkillType::ReduceCostsNewBall, SkillRarity::Common, 1},
                                                               ModelOf(SkillType::ReduceCostsNewBall));
    EXPECT_NE(levelZero.find("Up to spark level 1"), std::string::npos) << levelZero;
}

TEST_F(SkillCollectionTabTest, ShowingTheCollectionCountsItsNewsAsSeen) {
    Game::Skills::SkillsUnlockController& unlocks = *Game::Skills::SkillsUnlockController::Instance;
    unlocks.Initialize();
    Meta().SkillCollection->AddSkillFragments(SkillType::SpeedUp, 1);
    // Without this the check after opening would pass even if nothing had ever been highlighted.
    ASSERT_TRUE(unlocks.IsHighlightingCollection());
    // Drops calls made while setting up, so the count below covers the opening alone.
    env.Ui.Calls.clear();
    Open();
    EXPECT_FALSE(unlocks.IsHighlightingCollection());
    EXPECT_EQ(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "StopHighlightingPathToSkills"), 1);
}

} // namespace
