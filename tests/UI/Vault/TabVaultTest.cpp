/*
 * Checks the vault tab on two levels. The LookOf functions are called directly with game and meta
 * states built by hand, and the TileLook they return is compared as a short string made by Shown.
 * The other tests build the whole tab with MakeVault and then raise events, tap tiles or move the
 * scroll position. Requests to highlight a tile stay pending until a Frame serves them, whereas
 * spark counts and scroll resets are checked straight after their event.
 */
#include "UI/Vault/TabVault.h"
#include "EventBus.h"
#include "Game/BoostItem.h"
#include "Game/BoostType.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/Vault/BoostItemsView.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using UI::Vault::TileLook;

// The FTUESteps value with which the skills tile opens, provided HasUnlockedSkills is set as well.
constexpr int FirstSkillPickStep = 1024;

class TabVaultTest : public ProgressTestScreen {
protected:
    // The name "Vault" given to the area is the first part of the paths that the taps below use.
    UI::Vault::TabVault& MakeVault() {
        Platform::GameObject& area =
            UI::UiBuild::Rect(canvas->GetGameObject(), "Vault", {1080.0f, 410.0f}, {0.0f, -625.0f}).GetGameObject();
        UI::Vault::TabVault& made = UI::Vault::TabVault::Create(area);
        Frame();
        return made;
    }
    // 0 is the start of the row of tiles, 1 its far end.
    float ScrollX(const UI::Vault::TabVault& vault) const { return vault.Scroll()->NormalizedPosition().x; }
};

// Label and tappability of a tile look; "-" for a part the look leaves as it is.
std::string Shown(const TileLook& look) {
    // Both parts are optional, and "-" keeps an unset part apart from a set one: "SHOW|-" leaves
    // the button's state alone, "SHOW|no tap" disables it.
    return look.ButtonText.value_or("-") + "|" +
           (look.Interactable.has_value() ? (*look.Interactable ? "tap" : "no tap") : "-");
}

TEST_F(TabVaultTest, ChaptersCollectionsAndSkillsOpenAsTheRunProgresses) {
    struct Case {
        const char* name;
        std::function<void(Game::GameState&, Game::Persistence::MetaState&)> setUp;
        std::string chapters;
        std::string collections;
        std::string skills;
    };
    const std::string soon = "SOON|no tap";
    const std::string show = "SHOW|tap";
    // The levels sit on both sides of a limit: 74 and 75 for collections, 99 and 100 for chapters.
    // Skills need the unlock flag and the picked skill together, so cases with one of the two stay
    // at Soon. Cases that set no level start from the initial one, which opens nothing by itself,
    // as the case with the skill step alone shows. In a live event the chapters tile reads SHOW
    // yet cannot be tapped, and collections is disabled without getting a text.
    const std::vector<Case> cases{
        {"new player", [](auto& gs, auto&) { gs.CurrentLevel = gs.MaxLevelReached = 1; }, soon, soon, soon},
        {"level 74", [](auto& gs, auto&) { gs.CurrentLevel = gs.MaxLevelReached = 74; }, soon, soon, soon},
        {"level 75", [](auto& gs, auto&) { gs.CurrentLevel = gs.MaxLevelReached = 75; }, soon, show, soon},
        {"maximum level 99", [](auto& gs, auto&) { gs.CurrentLevel = gs.MaxLevelReached = 99; }, soon, show, soon},
        {"maximum level 100", [](auto& gs, auto&) { gs.CurrentLevel = gs.MaxLevelReached = 100; }, show, show, soon},
        {"first ascension, no skill picked",
         [](auto& gs, auto&) {
             // No level is set, so it is the ascension that opens chapters and collections here.
             gs.NumAscensions = 1;
             gs.HasUnlockedSkills = true;
         },
         show, show, soon},
        {"first ascension, first skill picked",
         [](auto& gs, auto&) {
             gs.NumAscensions = 1;
             gs.HasUnlockedSkills = true;
             // The one difference from the case before, and the skills tile opens.
             gs.FTUESteps = FirstSkillPickStep;
         },
         show, show, show},
        {"skill step done but skills not unlocked", [](auto& gs, auto&) { gs.FTUESteps = FirstSkillPickStep; }, soon,
         soon, soon},
        {"two spark themes on level 1",
         [](auto& gs, auto& meta) {
             // Far below level 75, so it is the second theme that opens collections.
             gs.CurrentLevel = 1;
             meta.UnlockedSparkThemes = {"default", "ember"};
         },
         soon, show, soon},
        {"two trail themes on level 1",
         [](auto&, auto& meta) {
             meta.UnlockedTrailThemes = {"default", "comet"};
         },
         soon, show, soon},
        {"live event", [](auto& gs, auto&) { gs.EventId = "event"; }, "SHOW|no tap", "-|no tap", show},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh states for each case, so nothing set by one case reaches the next.
        auto gs = Game::GameState::GetInitialGameState();
        auto meta = Game::Persistence::MetaState::GetInitialMetaState(Fakes::GameTestEnvironment::Now);
        c.setUp(*gs, *meta);
        EXPECT_EQ(Shown(UI::Vault::ChaptersView::LookOf(gs.get(), meta.get())), c.chapters);
        EXPECT_EQ(Shown(UI::Vault::CollectionsView::LookOf(gs.get(), meta.get())), c.collections);
        EXPECT_EQ(Shown(UI::Vault::SkillsView::LookOf(gs.get(), meta.get())), c.skills);
        const std::string description =
            gs->IsEvent() ? "Chapters of this event." : "Chapter rewards that last forever.";
        EXPECT_EQ(UI::Vault::ChaptersView::LookOf(gs.get(), meta.get()).Description, description);
    }
    // Without a running state the chapters tile only sets its title and Soon.
    const TileLook none = UI::Vault::ChaptersView::LookOf(nullptr, nullptr);
    EXPECT_EQ(none.Title, "<smallcaps>Chapters</smallcaps>");
    // Interactable stays unset here, unlike for a new player, whose tile is explicitly disabled.
    EXPECT_EQ(Shown(none), "SOON|-");
    EXPECT_FALSE(none.Description.has_value());
}

TEST_F(TabVaultTest, TheOtherTilesTexts) {
    auto gs = Game::GameState::GetInitialGameState();
    auto meta = Game::Persistence::MetaState::GetInitialMetaState(Fakes::GameTestEnvironment::Now);
    // Chosen backwards from the result: (damage / 1e6) to the power 0.21 is 12.5, and the tile
    // shows 12, so the fraction is dropped. Halfway between two whole numbers, a small rounding
    // error in pow cannot change the text.
    gs->TotalDamageDealt = 1e6 * std::pow(12.5, 1.0 / 0.21);
    struct Case {
        const char* name;
        // A function and not a finished look, so that LookOf runs inside the loop, under the trace
        // with the case's name. The lambdas hold gs and meta by reference, which outlive the list.
        std::function<TileLook()> look;
        std::string title;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"restart", [&] { return UI::Vault::RestartView::LookOf(gs.get(), meta.get()); },
         "<smallcaps>Restart</smallcaps>", "SHOW\n<size=75%>12 SOUL SPARKS WAITING</size>|tap"},
        {"shop", [&] { return UI::Vault::IapShopView::LookOf(gs.get(), meta.get()); }, "<smallcaps>Shop</smallcaps>",
         "SHOW|-"},
        {"enhancements", [&] { return UI::Vault::PermanentUpgradesView::LookOf(gs.get(), meta.get()); },
         "<smallcaps>Enhancements</smallcaps>", "SHOW|-"},
        {"daily perks, none yet", [&] { return UI::Vault::DailyPerksView::LookOf(gs.get(), meta.get()); },
         "<smallcaps>Daily Perks</smallcaps>", "SOON|no tap"},
        {"daily perks, one unlocked",
         [&] {
             // A meta state of its own, so the unlocked perk does not leak into the other cases.
             // The game state is null, since this look has to come from the meta state alone.
             auto unlocked = Game::Persistence::MetaState::GetInitialMetaState(Fakes::GameTestEnvironment::Now);
             unlocked->DailyPerks->UnlockedDailyPerks = 1;
             return UI::Vault::DailyPerksView::LookOf(nullptr, unlocked.get());
         },
         "<smallcaps>Daily Perks</smallcaps>", "SHOW|tap"},
        {"boost items", [&] { return UI::Vault::BoostItemsView::LookOf(nullptr, meta.get()); },
         "<smallcaps>Boost Items</smallcaps>", "SHOW|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileLook look = c.look();
        EXPECT_EQ(look.Title, c.title);
        EXPECT_EQ(Shown(look), c.shown);
    }

    // The boost-items description grows a line once the account owns items.
    const std::string plain = "Boost items wait in your pocket until you use them.";
    EXPECT_EQ(UI::Vault::BoostItemsView::LookOf(nullptr, meta.get()).Description, plain);
    // Set after the loop and after the plain text was checked, because both expect an account
    // without items.
    meta->BoostItems = {{Game::BoostType::DamageTimesTwo, 2}, {Game::BoostType::DamageTimesTwo, 3}};
    EXPECT_EQ(UI::Vault::BoostItemsView::LookOf(nullptr, meta.get()).Description,
              plain + "\nBuy them with prisms or find them in gifts.");
}

TEST_F(TabVaultTest, TheShopRestartChaptersAndCollectionsTilesOpenTheirScreens) {
    // Set before the tab is built, so its first frame already sees an account for which chapters
    // and collections are open.
    env.State().MaxLevelReached = 150;
    env.State().NumAscensions = 2;
    UI::Vault::TabVault& vault = MakeVault();
    EXPECT_EQ(vault.IapShop()->ButtonText()->Text(), "SHOW");
    EXPECT_FALSE(vault.BoostItemsTile()->ActiveSelf());

    UI::Vault::RestartView& restart = *vault.Restart();
    EXPECT_EQ(restart.ButtonText()->Text(), "SHOW\n<size=75%>0 SOUL SPARKS WAITING</size>");
    SetSoulSparks(30);
    // The new spark count has to show without a Frame in between.
    EventBus::GameStateChanged(env.State());
    EXPECT_EQ(restart.ButtonText()->Text(), "SHOW\n<size=75%>30 SOUL SPARKS WAITING</size>");

    Platform::Ui::PointerDispatcher pointers(*canvas);
    Tap(pointers, "Vault/TabVault/Content/Restart/Button");
    UI::Progress::ProgressPopup* popup = UI::Progress::ProgressPopup::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->TabToggle(UI::Progress::ProgressPopup::RestartIndex)->IsOn());
    EXPECT_EQ(env.Ui.BackButtonStack().size(), 1u);

    ASSERT_EQ(vault.Chapters()->ButtonText()->Text(), "SHOW");
    Tap(pointers, "Vault/TabVault/Content/Chapters/Button");
    // Fetched again, because the second tap replaces the first popup and the old pointer must not
    // be used any more.
    popup = UI::Progress::ProgressPopup::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->TabToggle(UI::Progress::ProgressPopup::ChaptersIndex)->IsOn());
    EXPECT_EQ(env.Ui.BackButtonStack().size(), 1u) << "the restart tab's popup made way for the new one";
    popup->Hide();

    // Further along the row than the window shows: its button pressed as a tap on it would.
    ASSERT_EQ(vault.Collections()->ButtonText()->Text(), "SHOW");
    vault.Collections()->Button()->onClick.Invoke();
    // The fake UI records calls by name, and that record is what shows the collections screen was
    // asked for.
    EXPECT_NE(std::find(env.Ui.Calls.begin(), env.Ui.Calls.end(), "ShowCollectionLevelThemes"), env.Ui.Calls.end());
}

TEST_F(TabVaultTest, ScrollTargetCentresTheTileAndIsClamped) {
    struct Case {
        // The tile's left edge within the content; its centre is x + width / 2.
        float x;
        float width;
        float total;
        float visible;
        float expected;
    };
    // The position is (centre - visible / 2) / (total - visible), clamped to 0 and 1. First case:
    // centre 1000, so (1000 - 400) / (2000 - 800) = 0.5. The second gives 1200 / 1200, exactly the
    // end; the third gives -200 / 1200 and is clamped to 0. With total equal to visible the
    // division would be 0 / 0, so that case needs its own answer.
    const std::vector<Case> cases{
        {900.0f, 200.0f, 2000.0f, 800.0f, 0.5f}, {1500.0f, 200.0f, 2000.0f, 800.0f, 1.0f},
        {100.0f, 200.0f, 2000.0f, 800.0f, 0.0f}, {300.0f, 200.0f, 800.0f, 800.0f, 0.0f}, // nothing to scroll
        {300.0f, 200.0f, 600.0f, 800.0f, 0.0f}, // content narrower than the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(UI::Vault::TabVault::ScrollPositionFor(c.x, c.width, c.total, c.visible), c.expected);
    }
}

TEST_F(TabVaultTest, GuidanceRequestsOnlyHiddenTilesAndServesOnePerFrameInOrder) {
    UI::Vault::TabVault& vault = MakeVault();
    // A tile that is already in view needs no scrolling, so the call leaves no request behind.
    vault.SetHighlightChapters();
    EXPECT_FALSE(vault.IsHighlightChaptersPending()) << "visible at the start: no request, no scroll";
    Frame();
    EXPECT_FLOAT_EQ(ScrollX(vault), 0.0f);

    vault.Scroll()->SetNormalizedPosition({1.0f, 0.0f});
    // Preconditions for what follows: had these tiles been visible, their requests would have been
    // dropped.
    ASSERT_FALSE(vault.IsVisible(*vault.Chapters()));
    ASSERT_FALSE(vault.IsVisible(*vault.Skills()));
    // Requested in another order than they are served in: chapters comes first below although it
    // was asked for last.
    vault.SetHighlightCollections();
    vault.SetHighlightSkills();
    vault.SetHighlightChapters();
    EXPECT_TRUE(vault.IsHighlightChaptersPending());
    EXPECT_TRUE(vault.IsHighlightSkillsPending());
    EXPECT_FALSE(vault.IsHighlightCollectionsPending()) << "the collections tile still shows at the end";

    // One request per frame, as two tiles far apart could not both be scrolled to at once. Skills
    // therefore waits for the next Frame.
    Frame();
    EXPECT_FALSE(vault.IsHighlightChaptersPending());
    EXPECT_TRUE(vault.IsHighlightSkillsPending());
    EXPECT_TRUE(vault.IsVisible(*vault.Chapters()));
    Frame();
    EXPECT_FALSE(vault.IsHighlightSkillsPending());
    EXPECT_TRUE(vault.IsVisible(*vault.Skills()));
}

TEST_F(TabVaultTest, RequestsMadeWhileHiddenWaitForTheTabAndAnAscensionScrollsBack) {
    UI::Vault::TabVault& vault = MakeVault();
    vault.Scroll()->SetNormalizedPosition({1.0f, 0.0f});
    // Switching off the parent hides the tab without touching its own active flag. The request
    // must then survive the Frame below.
    vault.GetGameObject().Parent()->SetActive(false);
    vault.SetHighlightChapters();
    Frame();
    EXPECT_TRUE(vault.IsHighlightChaptersPending());
    vault.GetGameObject().Parent()->SetActive(true);
    Frame();
    EXPECT_FALSE(vault.IsHighlightChaptersPending());
    EXPECT_TRUE(vault.IsVisible(*vault.Chapters()));

    vault.Scroll()->SetNormalizedPosition({1.0f, 0.0f});
    EventBus::Ascended(120);
    EXPECT_FLOAT_EQ(ScrollX(vault), 0.0f);
    // Moved away again, otherwise the next check would pass on the reset done by the ascension.
    vault.Scroll()->SetNormalizedPosition({1.0f, 0.0f});
    EventBus::GameStateSwitched();
    EXPECT_FLOAT_EQ(ScrollX(vault), 0.0f);
}

} // namespace
