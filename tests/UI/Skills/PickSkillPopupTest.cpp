/*
 * Runs the popup in which a player picks one of two offered skills, from the reveal through
 * picking, rerolling, closing and a change of game. The fixture places one available pick in the
 * game state and opens the popup for it; tests then advance time past the animations and tap by
 * object path. Results are read from the game state, while a listener on the skills event notes
 * what the state held at the moment of each announcement. Waits matter, since taps and the back
 * key depend on which animation is running.
 */
#include "EventBus.h"
#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/Run.h"
#include "Game/Skills/SkillCollection.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/Skills/PickableSkillUiView.h"
#include "UI/Skills/SkillPickAnimationView.h"
#include "UI/Skills/SkillPickerUiView.h"
#include "UI/Skills/SkillsScreen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Comforts::ComfortSkillPickMode;
using Game::Skills::ActiveSkill;
using Game::Skills::AvailableSkillPick;
using UI::Skills::PickSkillPopup;

const std::string Popup = "PickSkillPopup";
const std::string Card0 = Popup + "/Picker/Cards/Card0/Button";
const std::string Reroll = Popup + "/Picker/RerollButton";

class PickSkillPopupTest : public SkillsScreen {
protected:
    void SetUp() override {
        SkillsScreen::SetUp();
        State().Skills.AvailableSkillPicks = {pick};
        // Asks the state during the event itself: "pending" means the pick was still open when
        // announced, "stored" that it had already been used up. This is how tests see the order of
        // storing and announcing.
        EventBus::OnActiveSkillsUpdated.Add(this, [this](int level, int) {
            updates.push_back(State().Skills.HasAvailablePick(level) ? "pending" : "stored");
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to be gone before the fixture is torn
        // down.
        EventBus::OnActiveSkillsUpdated.Remove(this);
        SkillsScreen::TearDown();
    }
    PickSkillPopup* Open() {
        PickSkillPopup* popup = PickSkillPopup::Open(env.Ui, pick.BallMergeLevel, pick);
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    // Empty when no popup is open. A card without an offer yields a default skill, so the count
    // still equals the number of cards.
    std::vector<ActiveSkill> Offers() {
        std::vector<ActiveSkill> offers;
        if (PickSkillPopup* popup = PickSkillPopup::Current()) {
            for (const auto& card : popup->Picker()->PickableSkillUiViews()) {
                offers.push_back(card->Offer().value_or(ActiveSkill{}));
            }
        }
        return offers;
    }
    // Compares type and rarity position by position, so the same offers in another order count as
    // different.
    static bool Same(const std::vector<ActiveSkill>& a, const std::vector<ActiveSkill>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.SkillType == y.SkillType && x.SkillRarity == y.SkillRarity;
               });
    }

    AvailableSkillPick pick{0, 25, 4242};
    std::vector<std::string> updates;
};

TEST_F(PickSkillPopupTest, TheRevealTakesFourSecondsLessAfterThreeAscensionsAndLessStillInFastMode) {
    struct Case {
        const char* name;
        ComfortSkillPickMode mode;
        int ascensions;
        float revealSeconds;
        float ctaFadeStart;
    };
    // The call to action starts to fade in 0.5 s after the reveal by default, and 0.2 s after it
    // in fast mode, which applies here even at 9 ascensions.
    const Case cases[] = {
        {"first ascensions", ComfortSkillPickMode::Default, 1, 4.0f, 4.5f},
        {"from the fourth ascension on", ComfortSkillPickMode::Default, 4, 2.67f, 3.17f},
        {"fast mode", ComfortSkillPickMode::Fast, 9, 0.8f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State().ComfortSkillPickMode = c.mode;
        State().NumAscensions = c.ascensions;
        PickSkillPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_FLOAT_EQ(popup->RevealAnimation()->AnimDuration(), c.revealSeconds);
        EXPECT_TRUE(popup->IsBlockingForAnimation());
        // Stops 0.06 s before the fade; the 0.12 s run further down then ends 0.06 s after its
        // start, so the two checks bracket it.
        Run(c.ctaFadeStart - 0.06);
        EXPECT_FLOAT_EQ(popup->Cta()->color.a, 0.0f);
        EXPECT_FALSE(popup->Picker()->RerollButton()->GetGameObject().ActiveSelf());
        Run(0.12);
        EXPECT_GT(popup->Cta()->color.a, 0.0f);
        EXPECT_TRUE(popup->BackButton()->GetGameObject().ActiveSelf());
        // The clock already stands at the fade start plus 0.06, so that is subtracted, and 0.04
        // more stops just short of the reroll button. The next run of 0.1 s carries it 0.06 s
        // past. The clamp below keeps the run from being negative.
        const double untilReroll = c.revealSeconds + UI::Skills::SkillPickAnimationView::RerollRevealDelaySeconds -
                                   c.ctaFadeStart - 0.06 - 0.04;
        Run(std::max(0.0, untilReroll));
        EXPECT_FALSE(popup->Picker()->RerollButton()->GetGameObject().ActiveSelf()) << "still before the reroll";
        Run(0.1);
        EXPECT_TRUE(popup->Picker()->RerollButton()->GetGameObject().ActiveSelf());
        EXPECT_EQ(popup->Picker()->RerollButtonText()->Text().find("REROLL") != std::string::npos, true);
        // Only one pick popup may be open, so the next case could not open its own without this.
        PickSkillPopup::HidePickSkillPopup();
        Frame();
    }
}

TEST_F(PickSkillPopupTest, APickIsStoredBeforeItIsAnnouncedAndThePopupCloses) {
    Open();
    const std::vector<ActiveSkill> offers = Offers();
    ASSERT_EQ(offers.size(), 2u);
    // The back key is ignored while the offers are revealed.
    Run(1.0);
    env.Ui.OnBackButton();
    EXPECT_NE(PickSkillPopup::Current(), nullptr);
    // Makes 5 s in all since opening, past the longest reveal of 4 s, so the cards can be tapped.
    Run(4.0);
    Tap(Card0);
    EXPECT_TRUE(PickSkillPopup::Current()->IsBlockingForAnimation()) << "the icon is still being lifted";
    Run(1.5);
    EXPECT_EQ(PickSkillPopup::Current(), nullptr);
    ASSERT_EQ(State().Skills.ActiveSkills[0].size(), 1u);
    // Card0 was tapped, so the stored skill must be the first offer.
    EXPECT_TRUE(Same(State().Skills.ActiveSkills[0], {offers[0]}));
    EXPECT_FALSE(State().Skills.HasAvailablePick(0));
    // Exactly one announcement, made after the pick had left the available ones.
    EXPECT_EQ(updates, std::vector<std::string>{"stored"});
}

TEST_F(PickSkillPopupTest, ClosingWithoutAPickKeepsItsOfferForNextTime) {
    Open();
    const std::vector<ActiveSkill> offers = Offers();
    Run(5.0);
    // The back key stays ignored until a pick; the popup's own back button, shown after the reveal, closes it.
    env.Ui.OnBackButton();
    EXPECT_NE(PickSkillPopup::Current(), nullptr);
    Tap(Popup + "/BackButton");
    Frame();
    EXPECT_EQ(PickSkillPopup::Current(), nullptr);
    // Closing announces an update too, with the pick still open.
    EXPECT_EQ(updates, std::vector<std::string>{"pending"});
    Open();
    EXPECT_TRUE(Same(Offers(), offers));
}

TEST_F(PickSkillPopupTest, ARerollPaysItsPriceAndRevealsTheNextSeedsOffer) {
    Meta().Premium = 3;
    Open();
    Run(5.0);
    Tap(Reroll);
    // The first reroll costs 1, taking 3 to 2; the next costs 2, so the single premium set further
    // down is not enough.
    EXPECT_EQ(Meta().Premium, 2);
    EXPECT_EQ(State().Skills.NumRerolls, 1);
    EXPECT_EQ(State().Skills.AvailableSkillPicks[0].Seed, pick.Seed + 1);
    Run(1.5);
    const AvailableSkillPick next = State().Skills.AvailableSkillPicks[0];
    // The expected offers are computed from the pick now in the state, which carries the raised
    // seed.
    EXPECT_TRUE(Same(Offers(), Meta().SkillCollection->GetSkillsToPickFrom(&next)));
    Run(5.0);
    EXPECT_NE(PickSkillPopup::Current()->Picker()->RerollAdditionalText()->Text().find("You have"), std::string::npos);
    EXPECT_EQ(PickSkillPopup::Current()->Picker()->RerollCostsPremium(), 2);

    // Without the premium: the popup that says so, and nothing changes.
    Meta().Premium = 1;
    Tap(Reroll);
    EXPECT_EQ(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "ShowNotEnoughPrismsPopup"), 1);
    EXPECT_EQ(Meta().Premium, 1);
    EXPECT_EQ(State().Skills.NumRerolls, 1);
    EXPECT_EQ(State().Skills.AvailableSkillPicks[0].Seed, pick.Seed + 1);
}

// A pick belongs to the run it was earned in: a switch of the running game closes the popup and stores nothing.
TEST_F(PickSkillPopupTest, ASwitchOfTheRunningGameClosesThePickUnstored) {
    Open();
    Run(5.0);
    Tap(Card0);
    // Long enough for the tap to start the lift, but short of its end, so the switch comes while
    // the pick is under way.
    Run(0.3);
    // Holds on to the old game so that its skills can still be read after the switch.
    const std::shared_ptr<Game::GameState> home = Game::GameState::Instance;
    auto other = Game::GameState::GetInitialGameState();
    // Gives the new game the same pick, so a choice wrongly stored in the game now running would
    // show up there.
    other->Skills.AvailableSkillPicks = {pick};
    Game::Run::Switch(other);
    EventBus::GameStateSwitched();
    // Longer than the 1.5 s in which an undisturbed pick completes, so a late store would have
    // happened by now.
    Run(2.0);
    EXPECT_EQ(PickSkillPopup::Current(), nullptr);
    EXPECT_TRUE(home->Skills.HasAvailablePick(0));
    EXPECT_TRUE(other->Skills.ActiveSkills[0].empty());
    EXPECT_TRUE(home->Skills.ActiveSkills[0].empty());
}

TEST_F(PickSkillPopupTest, OnlyOnePickPopupOpensAtATime) {
    ASSERT_NE(Open(), nullptr);
    // Calls the popup directly because the fixture's Open would report the expected null as a
    // failure.
    EXPECT_EQ(PickSkillPopup::Open(env.Ui, 0, pick), nullptr);
}

} // namespace
