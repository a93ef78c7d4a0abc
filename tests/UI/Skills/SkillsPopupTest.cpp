/*
 * Checks the active-skills tab on two levels: the static grouping and placement helpers are called
 * directly with tables, while the fixture tests drive the real popup on the canvas that
 * SkillsScreen builds. Those tests write skills or picks into the game state, show the popup for a
 * level, and read rows, cards, totals and labels back from the tab. A change made while the tab is
 * open reaches it through an EventBus call that names the level, so the state has to be written
 * before the event is raised. Levels are counted from zero here, although the texts shown to the
 * player count from one.
 */
#include "EventBus.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/Skills/SkillsUnlockController.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Toggle.h"
#include "UI/Skills/ActiveSkillsTab.h"
#include "UI/Skills/SkillEffectLineView.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Skills/SkillUnlockProgressUiView.h"
#include "UI/Skills/SkillsScreen.h"
#include "UI/Skills/TotalSkillEffectsView.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Game::Skills::ActiveSkill;
using Game::Skills::SkillRarity;
using Game::Skills::SkillType;
using UI::Skills::ActiveSkillsTab;
using UI::Skills::SkillsPopup;

using Group = ActiveSkillsTab::SkillGroup;

TEST(ActiveSkillsGroupingTest, GroupsKeepTheirFirstOrderWithinATypeAndSortByType) {
    struct Case {
        std::vector<ActiveSkill> skills;
        std::vector<Group> groups;
    };
    // Skills of equal type and rarity fall into one group that counts them. In the first case
    // Damage/Common is met at positions 0 and 2 and gets the amount 2, and the critical group
    // moves behind both damage groups although it was met second. In the second case Rare stays
    // ahead of Common because it was met first, so rarity itself is no sort key.
    const Case cases[] = {
        {{{SkillType::DamageIncrease, SkillRarity::Common},
          {SkillType::CriticalChance, SkillRarity::Rare},
          {SkillType::DamageIncrease, SkillRarity::Common},
          {SkillType::DamageIncrease, SkillRarity::Uncommon}},
         {{SkillType::DamageIncrease, SkillRarity::Common, 2},
          {SkillType::DamageIncrease, SkillRarity::Uncommon, 1},
          {SkillType::CriticalChance, SkillRarity::Rare, 1}}},
        {{{SkillType::SpeedUp, SkillRarity::Uncommon},
          {SkillType::DamageIncrease, SkillRarity::Rare},
          {SkillType::SpeedUp, SkillRarity::Common},
          {SkillType::DamageIncrease, SkillRarity::Common}},
         {{SkillType::DamageIncrease, SkillRarity::Rare, 1},
          {SkillType::DamageIncrease, SkillRarity::Common, 1},
          {SkillType::SpeedUp, SkillRarity::Uncommon, 1},
          {SkillType::SpeedUp, SkillRarity::Common, 1}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActiveSkillsTab::GroupActiveSkills(c.skills), c.groups);
    }
}

TEST(ActiveSkillsGroupingTest, CardsAlternateBetweenTheTwoRowsOfAPair) {
    using Place = ActiveSkillsTab::CardPlace;
    // Read each entry as pair of rows, second row of that pair, and column. Card 5 is in pair 5 /
    // 8 = 0, in the second row because 5 is odd, at column 5 % 8 / 2 = 2. Card 8 is the first of
    // the next pair.
    const std::vector<Place> places{{0, false, 0}, {0, true, 0},  {0, false, 1}, {0, true, 1},  {0, false, 2},
                                    {0, true, 2},  {0, false, 3}, {0, true, 3},  {1, false, 0}, {1, true, 0}};
    for (int count = 0; count < static_cast<int>(places.size()); ++count) {
        EXPECT_EQ(ActiveSkillsTab::PlaceOf(count), places[static_cast<std::size_t>(count)]) << count;
    }
}

class SkillsPopupTest : public SkillsScreen {
protected:
    // Tests fill the state before they call this, so that the first build of the tab already finds
    // their skills. The frame lets the popup settle before anything is read from it.
    ActiveSkillsTab& Open(int level) {
        SkillsPopup* popup = SkillsPopup::ShowActiveSkillsOf(env.Ui, level);
        EXPECT_NE(popup, nullptr);
        Frame();
        return *popup->ActiveSkills();
    }
    // Child counts of the card rows, in order, and the rows' names.
    std::vector<std::pair<std::string, std::size_t>> RowShape(const ActiveSkillsTab& tab) {
        std::vector<std::pair<std::string, std::size_t>> shape;
        for (const auto& row : tab.Rows()) {
            const Platform::GameObject* object = row.Get();
            // The cards do not hang on the row itself but on its first child, so that child's
            // children are counted.
            shape.emplace_back(object->Name(), object->Children().front()->Children().size());
        }
        return shape;
    }
};

TEST_F(SkillsPopupTest, CardsFillPairsOfRowsFourEachWithAmountsFromTwo) {
    // Nine groups: nine types at Common, the first three times.
    std::vector<ActiveSkill> skills;
    for (int type = 1; type <= 9; ++type) {
        skills.push_back({static_cast<SkillType>(type), SkillRarity::Common});
    }
    // These two join the group that the loop made for the same type and rarity, so eleven skills
    // still give nine cards, the first with an amount of three.
    skills.push_back({SkillType::DamageIncrease, SkillRarity::Common});
    skills.push_back({SkillType::DamageIncrease, SkillRarity::Common});
    State().Skills.ActiveSkills[2] = skills;
    ActiveSkillsTab& tab = Open(2);
    // Cards 0 to 7 alternate between the two rows and fill each with four, and card 8 opens the
    // next odd row alone. No even row is made for it as long as it would be empty.
    EXPECT_EQ(RowShape(tab),
              (std::vector<std::pair<std::string, std::size_t>>{{"RowOdd", 4}, {"RowEven", 4}, {"RowOdd", 1}}));
    ASSERT_EQ(tab.Cards().size(), 9u);
    // An amount is written from two upwards only; a single skill leaves the text empty instead of
    // showing "1x".
    EXPECT_EQ(tab.Cards()[0]->AmountText()->Text(), "3x");
    EXPECT_EQ(tab.Cards()[1]->AmountText()->Text(), "");
    // Card 8 sits in the second odd row.
    EXPECT_EQ(tab.Cards()[8]->GetGameObject().Parent()->Parent(), tab.Rows()[2].Get());
    EXPECT_TRUE(tab.TotalEffects()->GetGameObject().ActiveSelf());
}

TEST_F(SkillsPopupTest, ALevelWithoutSkillsShowsNoRowsAndNoTotals) {
    // Nothing was put into the state for this level, so grouping gives an empty list. The block of
    // totals is switched off, yet its header stays visible and names index 4 as level 5.
    ActiveSkillsTab& tab = Open(4);
    EXPECT_TRUE(tab.Rows().empty());
    EXPECT_FALSE(tab.TotalEffects()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(tab.TotalEffectsHeader()->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(tab.TotalEffectsHeader()->Text(), "<smallcaps>Total Effects of Spark Level 5</smallcaps>");
}

TEST_F(SkillsPopupTest, TheCardsAreRebuiltOnlyForTheirLevelsNews) {
    State().Skills.ActiveSkills[1] = {{SkillType::SpeedUp, SkillRarity::Common}};
    ActiveSkillsTab& tab = Open(1);
    // Taken after opening, because the first build has already been counted; the checks below look
    // at the difference only.
    const int builds = tab.BuildCount();
    SkillsPopup::ShowActiveSkillsOf(env.Ui, 1);
    EXPECT_EQ(tab.BuildCount(), builds) << "the level already shown is not built again";
    // News of level 3 while level 1 is shown must not cost a rebuild.
    EventBus::ActiveSkillsUpdated(3, 25);
    EXPECT_EQ(tab.BuildCount(), builds);
    // The event carries no skills, so the new one has to be in the state before the event is
    // raised. The text "2x" below shows that the rebuild read the state again.
    State().Skills.ActiveSkills[1].push_back({SkillType::SpeedUp, SkillRarity::Common});
    EventBus::ActiveSkillsUpdated(1, 50);
    EXPECT_EQ(tab.BuildCount(), builds + 1);
    EXPECT_EQ(tab.Cards()[0]->AmountText()->Text(), "2x");
    // Another level chosen by its toggle.
    SkillsPopup::ShowActiveSkillsOf(env.Ui, 0);
    EXPECT_EQ(tab.BallMergeLevel(), 0);
    EXPECT_TRUE(tab.Cards().empty());
}

TEST_F(SkillsPopupTest, TheTotalsShowTheCriticalPairOnceWhereverItsSkillsCome) {
    // One critical skill brings two lines, chance and damage. Here it comes both before and after
    // a damage skill, so a list made in order of arrival would show the pair first, or twice.
    State().Skills.ActiveSkills[0] = {{SkillType::CriticalChance, SkillRarity::Common},
                                      {SkillType::DamageIncrease, SkillRarity::Common},
                                      {SkillType::CriticalChance, SkillRarity::Common}};
    // Both tests that read summed effects raise the event after writing the state and before
    // opening the popup.
    EventBus::ActiveSkillsUpdated(0, 25);
    ActiveSkillsTab& tab = Open(0);
    std::vector<std::string> names;
    for (const auto& line : tab.TotalEffects()->Lines()) {
        names.push_back(line->SkillText()->Text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Damage ", "Critical chance ", "Critical damage "}));
    // Two Common critical skills are summed into this one line, which leaves three lines for three
    // skills of two types.
    EXPECT_EQ(tab.TotalEffects()->Lines()[1]->EffectText()->Text(), "+4.00 %");
    EXPECT_EQ(tab.TotalEffects()->Lines()[2]->EffectText()->Text(), "+100%");
}

TEST_F(SkillsPopupTest, TabLabelsMarkAPendingPickAndARarityToUnlockOnTheOtherTab) {
    // Searched for anywhere in the label, so the tab's own wording may change without touching
    // this test.
    const std::string marker = " <b>*";
    const auto marked = [&marker](const Platform::Ui::Label* label) {
        return label->Text().find(marker) != std::string::npos;
    };
    // The pick waits at level 3 while the popup opens on level 0: the mark stands for a pick at
    // another level too. The fragments added next are what gives the collection a rarity to
    // unlock.
    State().Skills.AvailableSkillPicks = {{3, 25, 1}};
    Meta().SkillCollection->AddSkillFragments(SkillType::MoneyPerHitIncrease, 20);
    SkillsPopup& popup = *SkillsPopup::ShowActiveSkillsOf(env.Ui, 0);
    Frame();
    // The shown tab carries no mark even though its pick is still waiting. Switching tabs below
    // swaps the marks, with no change to the picks or fragments in between.
    EXPECT_FALSE(marked(popup.ActiveSkillsToggleText()));
    EXPECT_TRUE(marked(popup.CollectionToggleText()));
    SkillsPopup::ShowCollectionOf(env.Ui);
    Frame();
    EXPECT_TRUE(marked(popup.ActiveSkillsToggleText()));
    EXPECT_FALSE(marked(popup.CollectionToggleText()));
}

TEST_F(SkillsPopupTest, UnlockProgressCountsTowardTheNextPickOrOffersTheWaitingOne) {
    struct Case {
        const char* name;
        int levelUps;
        std::vector<Game::Skills::AvailableSkillPick> picks;
        float slider;
        std::string next;
        std::string more;
        bool canPick;
    };
    // The bar runs between two neighbouring thresholds, not from zero: 175 level-ups give (175 -
    // 150) / (200 - 150) = 0.5, and 10 give 10 / 25 = 0.4. Beyond the last threshold it stays full
    // and keeps naming that threshold. A waiting pick fills the bar whatever the count is; of two,
    // the one with the lower threshold is offered although it is listed second, and ">>" tells of
    // the other.
    const std::vector<Case> cases{
        {"10 of 25", 10, {}, 0.4f, "25", "", false},
        {"halfway between 150 and 200", 175, {}, 0.5f, "200", "", false},
        {"past the last threshold", 2'000'000, {}, 1.0f, "1,000,000", "", false},
        {"one pick waiting", 60, {{1, 50, 3}}, 1.0f, "50", "", true},
        {"two picks waiting: the first of them", 60, {{1, 50, 3}, {1, 25, 4}}, 1.0f, "25", ">>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State().BallUpgrades[1] = c.levelUps;
        State().Skills.AvailableSkillPicks = c.picks;
        // With an empty list the look has to come from the level-up count alone; with a waiting
        // pick it comes from that pick's own threshold.
        const auto* pick = State().Skills.GetNextAvailableSkillPick(1);
        const auto look = UI::Skills::SkillUnlockProgressUiView::LookOf(1, pick);
        EXPECT_FLOAT_EQ(look.Slider, c.slider);
        EXPECT_EQ(look.NextUnlock, "<smallcaps>Next skill at level " + c.next + "</smallcaps>");
        EXPECT_EQ(look.MoreUnlocks, c.more);
        EXPECT_EQ(look.CanPick, c.canPick);
    }
}

TEST_F(SkillsPopupTest, TheProgressButtonOpensThePickOnce) {
    State().Skills.AvailableSkillPicks = {{0, 25, 3}};
    ActiveSkillsTab& tab = Open(0);
    const std::string button =
        "SkillsPopup/Panel/Pages/ActiveSkills/ActiveSkillsTab/Content/UnlockProgress/PickSkillButton";
    // A button that could not be pressed would make the count below fail for a different reason,
    // so this is settled first.
    ASSERT_TRUE(tab.UnlockProgress()->PickSkillButton()->Interactable());
    Tap(button);
    Tap(button);
    // The recording controller keeps its calls as text. The second tap hits the same place with
    // the pick still in the state, and must not ask for the popup again.
    EXPECT_EQ(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "ShowPickSkillPopup(0, 25)"), 1);
}

TEST_F(SkillsPopupTest, ACardTapNamesTheSummedEffectOrTheFragments) {
    State().Skills.ActiveSkills[0] = {{SkillType::CriticalChance, SkillRarity::Common},
                                      {SkillType::CriticalChance, SkillRarity::Common}};
    EventBus::ActiveSkillsUpdated(0, 25);
    ActiveSkillsTab& tab = Open(0);
    ASSERT_EQ(tab.Cards().size(), 1u);
    const std::string text = tab.Cards()[0]->DetailText();
    // The amount ends at the first space, so this compares just the leading "2x"; the name and the
    // two effect lines are looked for separately.
    EXPECT_EQ(text.substr(0, text.find(' ')), "2x");
    EXPECT_NE(text.find("Lucky Strike"), std::string::npos) << text;
    EXPECT_NE(text.find("Critical chance +4.00 %\nCritical damage +100%"), std::string::npos) << text;
    // Built straight into the popup layer, since the tab makes cards for active skills and not for
    // fragments. This variant gives a count and a name without any effect lines.
    UI::Skills::SkillUiView& fragments = UI::Skills::SkillUiView::Create(*popups, "Fragments", 100.0f, {});
    fragments.InitializeForFragments(SkillType::SpeedUp, 3);
    EXPECT_EQ(fragments.DetailText(), "3x Speed Up fragments");
}

TEST_F(SkillsPopupTest, ASwitchOfTheRunningGameClosesThePopup) {
    Open(0);
    // Without this the last check would also pass if the popup had never opened.
    ASSERT_NE(SkillsPopup::Current(), nullptr);
    EventBus::GameStateSwitched();
    // The popup is looked for only after a frame has run, which gives the closing time to finish.
    Frame();
    EXPECT_EQ(SkillsPopup::Current(), nullptr);
}

} // namespace
