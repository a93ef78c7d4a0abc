/*
 * Drives the bottom menu with taps, direct toggles and global events, then checks the tab
 * contents, the sale mark and the pulses that follow. The fixture builds a new menu for each test
 * on the progress screen's canvas. The guidance tests start a highlight, let time pass with Run
 * and read IsPlaying and the IsHighlighting flags. Their waits matter: a pulse begins only about a
 * fifth of a second after the start, and a running guidance notices a changed condition at its
 * next check. The last test hands over a picked skill's icon and waits for the announcement raised
 * on its arrival.
 */
#include "UI/Main/BottomPanelView.h"
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"
#include "Library/ColorExtensions.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/Toggle.h"
#include "UI/HighlightButton.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/Skills/UnlockedSkillAnimationUiView.h"
#include "UI/Vault/TabVault.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using UI::Main::BottomPanelView;

// Holds the menu under test and short helpers; the canvas, the clock helpers and the game
// environment come from the base fixture.
class BottomPanelViewTest : public ProgressTestScreen {
protected:
    // The base set-up must run first, because the menu is created under the canvas it makes. The
    // closing frame passes before a test reads the menu.
    void SetUp() override {
        ProgressTestScreen::SetUp();
        menu = &BottomPanelView::Create(canvas->GetGameObject());
        Frame();
    }
    UI::Vault::TabVault& Vault() const { return *menu->TabVault(); }
    // Reports the pulse on the vault's tab button. The tiles inside the vault have pulses of their
    // own, so the two can differ, as they do while the vault is open.
    bool VaultPulse() const { return menu->VaultHighlight()->IsPlaying(); }
    // Scrolls the vault to its end, where the chapters and skills tiles are out of sight.
    void ScrollVaultToTheEnd() { Vault().Scroll()->SetNormalizedPosition({1.0f, 0.0f}); }
    // Switches the toggle itself without a pointer, so what lies over the tab button has no
    // influence here.
    void OpenTab(int index) { menu->TabToggle(index)->SetIsOn(true); }

    BottomPanelView* menu = nullptr;
};

TEST_F(BottomPanelViewTest, TabsShowTheirLabelsAndTheToggleThatIsOnShowsItsContent) {
    // The order is that of the tab indexes, because the loop uses one index for the label, the
    // content and this list.
    const std::vector<std::string> labels{"SPARKS", "UPGRADES", "BOOSTS", "VAULT"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->TabLabel(i)->Text(), labels[static_cast<std::size_t>(i)]);
        EXPECT_EQ(menu->TabContent(i)->ActiveSelf(), i == BottomPanelView::SparksIndex);
    }
    EXPECT_FALSE(menu->BoostItemsSaleOverlay()->ActiveSelf());
    EXPECT_FALSE(menu->VaultHighlight()->GetGameObject().ActiveSelf());

    // A real tap is sent by object path, so this part also depends on the button being reachable
    // by a pointer, unlike OpenTab.
    Platform::Ui::PointerDispatcher pointers(*canvas);
    Tap(pointers, "BottomMenu/TabButtons/Vault");
    EXPECT_TRUE(menu->TabToggle(BottomPanelView::VaultIndex)->IsOn());
    EXPECT_TRUE(Find("BottomMenu/Tabs/Vault")->ActiveSelf());
    EXPECT_FALSE(Find("BottomMenu/Tabs/Sparks")->ActiveSelf());

    // The UI controller got the toggles: putting the menu on its sparks tab works through them.
    env.Ui.UIController::SetTabBalls();
    EXPECT_TRUE(Find("BottomMenu/Tabs/Sparks")->ActiveSelf());
    EXPECT_FALSE(Find("BottomMenu/Tabs/Vault")->ActiveSelf());
}

TEST_F(BottomPanelViewTest, SaleMarkOnTheBoostsTabAndWhatALanguageChangeLeavesOfIt) {
    // The expected label carries the highlight colour as hex inside its tag, so a change of that
    // colour does not break the comparison.
    const std::string marked =
        "BOOSTS<color=" + Library::ColorExtensions::ToHex(UI::UIController::TextHighlightColor()) + "> <b>*</color>";
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string label;
        bool overlay;
    };
    // The steps build on each other and must stay in this order. The language change rewrites the
    // label and so drops the star while the overlay stays; the next notice has to bring the star
    // back although the overlay is already on.
    const std::vector<Step> steps{
        {"sale starts", [&] { menu->HighlightPathToBoostItems(); }, marked, true},
        {"language changes during the sale", [] { EventBus::LanguageChanged(); }, "BOOSTS", true},
        {"next sale notice", [&] { menu->HighlightPathToBoostItems(); }, marked, true},
        {"sale ends", [&] { menu->StopHighlightingPathToBoostItems(); }, "BOOSTS", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(menu->TabLabel(BottomPanelView::BoostsIndex)->Text(), step.label);
        EXPECT_EQ(menu->BoostItemsSaleOverlay()->ActiveSelf(), step.overlay);
    }
    EXPECT_EQ(Find("BottomMenu/TabButtons/Boosts/SaleOverlay/Text")->GetComponent<Platform::Ui::Label>()->Text(),
              "<b>%%%");
}

TEST_F(BottomPanelViewTest, SkillsGuidancePulsesFromAFifthOfASecondAndAsksTheVaultForItsTile) {
    ScrollVaultToTheEnd();
    menu->HighlightPathToSkills();
    // This second call arrives while the guidance is already running and must not start another
    // routine, which the single stop further down would leave pulsing.
    menu->HighlightPathToSkills();
    EXPECT_TRUE(menu->IsHighlightingSkills());
    // The two waits bracket the first check at 0.2 seconds: nothing may pulse at 0.18, and after
    // another 0.04, at 0.22, both the tab and the tile must.
    Run(0.18);
    EXPECT_FALSE(VaultPulse());
    EXPECT_FALSE(menu->SkillsHighlight()->IsPlaying());
    Run(0.04);
    EXPECT_TRUE(VaultPulse());
    EXPECT_TRUE(menu->SkillsHighlight()->IsPlaying());
    EXPECT_TRUE(Vault().IsHighlightSkillsPending()) << "the hidden vault serves it once shown";

    // One routine ran: a single stop ends every pulse for good.
    menu->StopHighlightingPathToSkills();
    // Half a second covers at least two check intervals, so a routine that had survived the stop
    // would have pulsed again by now.
    Run(0.5);
    EXPECT_FALSE(menu->IsHighlightingSkills());
    EXPECT_FALSE(VaultPulse());
    EXPECT_FALSE(menu->SkillsHighlight()->IsPlaying());

    // Idle again, so it can start once more.
    menu->HighlightPathToSkills();
    Run(0.22);
    EXPECT_TRUE(menu->SkillsHighlight()->IsPlaying());
}

TEST_F(BottomPanelViewTest, WithTheVaultOpenOnlyTheTilePulsesAndNoScrollIsAsked) {
    OpenTab(BottomPanelView::VaultIndex);
    Frame();
    // The tile has to be out of sight here. With it in view, a missing scroll request would prove
    // nothing about the open vault.
    ScrollVaultToTheEnd();
    menu->HighlightPathToSkills();
    Run(0.5);
    EXPECT_FALSE(VaultPulse());
    EXPECT_TRUE(menu->SkillsHighlight()->IsPlaying());
    EXPECT_FALSE(Vault().IsHighlightSkillsPending());

    // Leaving the vault brings the tab pulse back.
    OpenTab(BottomPanelView::SparksIndex);
    // No new guidance call is made: the one started above is still running and picks up the tab
    // change at its next check.
    Run(0.22);
    EXPECT_TRUE(VaultPulse());
}

TEST_F(BottomPanelViewTest, LiveEventsStartNoGuidanceAndEndARunningOneAtItsNextCheck) {
    // Both sources keep asking, the first for chapters and the second for level themes, so the
    // chapter guidance can end only because of the event set below.
    menu->SetHighlightSources({[] { return true; }, [] { return true; }});
    menu->HighlightPathToSkills();
    menu->HighlightPathToChapters();
    Run(0.3);
    ASSERT_TRUE(menu->SkillsHighlight()->IsPlaying());
    ASSERT_TRUE(menu->ChaptersHighlight()->IsPlaying());

    // Setting the event id does not itself stop anything. The running routines read it at their
    // next check, which the 0.22 seconds are long enough to reach.
    env.State().EventId = "event";
    Run(0.22);
    EXPECT_FALSE(menu->IsHighlightingSkills());
    EXPECT_FALSE(menu->IsHighlightingChapters());
    EXPECT_FALSE(menu->SkillsHighlight()->IsPlaying());
    EXPECT_FALSE(menu->ChaptersHighlight()->IsPlaying());
    EXPECT_FALSE(VaultPulse());

    // The flags are read with no time in between, which shows that the start itself is refused and
    // not ended by a later check.
    menu->HighlightPathToSkills();
    menu->HighlightPathToLevelThemes();
    EXPECT_FALSE(menu->IsHighlightingSkills());
    EXPECT_FALSE(menu->IsHighlightingCollection());
}

TEST_F(BottomPanelViewTest, ChapterAndLevelThemeGuidanceRunWhileTheirSourcesAsk) {
    // Both guidances go through the same steps. The functions hide which call starts one, which
    // flag reports it and which tile pulses; levelThemes picks the source slot that is filled.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<bool()> running;
        std::function<UI::HighlightButton*()> tile;
        bool levelThemes;
    };
    // The level themes case starts through the global event instead of a direct call, so it also
    // covers the menu's subscription to that event.
    const std::vector<Case> cases{
        {"chapters", [&] { menu->HighlightPathToChapters(); }, [&] { return menu->IsHighlightingChapters(); },
         [&] { return menu->ChaptersHighlight(); }, false},
        {"level themes", [] { EventBus::LevelThemesChanged(); }, [&] { return menu->IsHighlightingCollection(); },
         [&] { return menu->CollectionsHighlight(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stand-in controllers keep no highlight flag: the routine ends at once, without a pulse.
        menu->SetHighlightSources({});
        c.start();
        EXPECT_FALSE(c.running());
        Run(0.3);
        EXPECT_FALSE(c.tile()->IsPlaying());

        // The source captures this flag by reference, so clearing it later ends the guidance
        // without setting the sources again.
        bool asking = true;
        auto source = [&asking] { return asking; };
        // The slot of the other guidance stays null, so a routine that asked the wrong source
        // would not keep running.
        menu->SetHighlightSources(c.levelThemes ? BottomPanelView::HighlightSources{nullptr, source}
                                                : BottomPanelView::HighlightSources{source, nullptr});
        c.start();
        Run(0.3);
        EXPECT_TRUE(c.running());
        EXPECT_TRUE(c.tile()->IsPlaying());
        EXPECT_TRUE(VaultPulse());
        asking = false;
        Run(0.22);
        EXPECT_FALSE(c.running());
        EXPECT_FALSE(c.tile()->IsPlaying());
        EXPECT_FALSE(VaultPulse());
    }
}

TEST_F(BottomPanelViewTest, LevelThemeNoticesWhileTheMenuIsHiddenStartNothing) {
    // The source would ask for guidance, which leaves the hidden menu as the reason that nothing
    // starts.
    menu->SetHighlightSources({nullptr, [] { return true; }});
    menu->GetGameObject().SetActive(false);
    EventBus::LevelThemesChanged();
    menu->GetGameObject().SetActive(true);
    // The wait is longer than the first check, so a notice kept back until the menu was shown
    // again would become visible here.
    Run(0.3);
    EXPECT_FALSE(menu->IsHighlightingCollection());
    EXPECT_FALSE(menu->CollectionsHighlight()->IsPlaying());
}

// A skill picked while no skills popup is open: its icon flies to its spark row, or to the sparks tab's label while
// another tab shows; a hidden menu announces the pick at once.
TEST_F(BottomPanelViewTest, APickedSkillsIconFliesToItsSparkRowThenTheSkillIsAnnounced) {
    // An empty target stands for no flight at all, in which case the announcement is expected
    // right after the hand-over.
    struct Case {
        const char* name;
        int tab;
        bool menuShown;
        std::string target;
    };
    const Case cases[] = {
        {"sparks tab open: the row of the merge level", BottomPanelView::SparksIndex, true,
         "BottomMenu/Tabs/Sparks/TabBalls/Rows/Ball2/Image"},
        {"another tab: the sparks tab's label", BottomPanelView::UpgradesIndex, true,
         "BottomMenu/TabButtons/Sparks/Label"},
        {"menu hidden: at once", BottomPanelView::SparksIndex, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTab(c.tab);
        menu->GetGameObject().SetActive(c.menuShown);
        std::vector<int> announced;
        // The listener writes to a vector that lives for one pass, so it is removed at the end of
        // the pass before that vector goes out of scope.
        EventBus::OnActiveSkillsUpdated.Add(this, [&announced](int level, int) { announced.push_back(level); });
        UI::Skills::UnlockedSkillAnimationUiView& icon = UI::Skills::UnlockedSkillAnimationUiView::Create(*popups);
        const Platform::Vec2 start = icon.Container()->WorldPosition();
        // The handle can still be asked whether the view lives after it is destroyed, when the
        // plain reference may no longer be used.
        const Platform::Ref<UI::Skills::UnlockedSkillAnimationUiView> flying(icon);
        // The leading 2 is the level that both the row Ball2 and the expected announcement go by.
        menu->HandOverUnlockedSkillView({2, 25, 1},
                                        {Game::Skills::SkillType::SpeedUp, Game::Skills::SkillRarity::Common}, icon);
        if (c.target.empty()) {
            EXPECT_EQ(announced, std::vector<int>{2});
        } else {
            EXPECT_TRUE(announced.empty());
            // Nearly there just before the end of its one-second flight.
            Run(0.96);
            const Platform::Vec2 at = icon.Container()->WorldPosition();
            const Platform::Vec2 goal = Find(c.target)->GetComponent<Platform::Ui::RectTransform>()->WorldPosition();
            const auto distance = [](Platform::Vec2 a, Platform::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
            // The icon must have covered over nine tenths of its way: if it started 500 units from
            // the goal, it has to be less than 50 away now.
            EXPECT_LT(distance(at, goal), 0.1f * distance(start, goal));
            // This brings the total to 1.06 seconds, just past the end of the flight.
            Run(0.1);
            EXPECT_EQ(announced, std::vector<int>{2});
            EXPECT_FALSE(flying.IsAlive()) << "the icon goes when it arrives";
        }
        EventBus::OnActiveSkillsUpdated.Remove(this);
        // Undoes the hidden case, so a case added after it would start with a visible menu.
        menu->GetGameObject().SetActive(true);
        Frame();
    }
}

} // namespace
