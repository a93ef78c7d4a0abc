/*
 * Checks the collections popup on a test canvas: which themes its tabs list, how taps change the
 * level theme queue and the spark theme in use, how a newly unlocked row is revealed, and how the
 * preview popups step through themes. The fixture hooks the recording UI controller up to a popup
 * layer and a preview field factory, and sends pointer events through a dispatcher on the same
 * canvas. Tests write the account in env.Meta() before opening a popup; a change made afterwards
 * has to be announced on the event bus to reach the views. Results are read from the views, from
 * the account and from a count of queue events.
 */
#include "UI/Collections/CollectionsPopup.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/FieldPreviewController.h"
#include "Game/GameState.h"
#include "Game/Obstacle.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/Collections/LevelThemeView.h"
#include "UI/Collections/LevelThemesTab.h"
#include "UI/Collections/StyleThemesTab.h"
#include "UI/Collections/ThemePreviewPopups.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Collections::CollectionsPopup;
using UI::Collections::LevelThemePreviewPopup;
using UI::Collections::LevelThemesTab;
using UI::Collections::LevelThemeView;
using UI::Collections::SparkStylePreviewPopup;
using UI::Collections::StyleKind;
using UI::Collections::StyleThemesTab;
using UI::Collections::StyleThemeView;

// A canvas with a popup layer handed to the recording UI controller, on a fresh run and account with the authored
// themes; the preview fields are made in the test's scene, as the root makes them in the game's.
class CollectionsScreen : public UiFixture {
protected:
    void SetUp() override {
        // The base comes first because the scene used on the next line belongs to it.
        UiFixture::SetUp();
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen");
        popups = &UI::UiBuild::Stretched(canvas->GetGameObject(), "Popups").GetGameObject();
        UI::UIController::SceneRefs refs;
        refs.popupsParent = popups;
        // Handed over before any popup opens, so the controller has a parent to put popups under.
        env.Ui.SetSceneRefs(refs);
        env.Ui.FieldPreviewFactory = [this] { return &Game::FieldPreviewController::Create(GetScene()); };
        // Works on the canvas it is given, so it can be built only once that exists.
        pointers = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        // The handler captures this fixture and is registered under its address, which is the key
        // TearDown removes it by.
        EventBus::OnActiveLevelThemesChanged.Add(this, [this] { ++queueChanges; });
    }
    void TearDown() override {
        // Unsubscribed first, so no event raised while the popups close reaches the counter.
        EventBus::OnActiveLevelThemesChanged.Remove(this);
        // Called after every test, whether or not it opened these popups or has already closed
        // them. The frame afterwards lets the closing finish while the scene is still there.
        LevelThemePreviewPopup::HideLevelThemePreviewPopup();
        SparkStylePreviewPopup::HideSparkStylePreviewPopup();
        CollectionsPopup::HideCollectionsPopup();
        Frame();
        UiFixture::TearDown();
    }

    CollectionsPopup& Open() {
        CollectionsPopup* popup = CollectionsPopup::Open(env.Ui);
        EXPECT_NE(popup, nullptr);
        // Chosen explicitly so that each test starts on the level themes; the frame lets the new
        // rows run once before they are read or tapped.
        popup->ShowLevelThemes();
        Frame();
        return *popup;
    }
    void Tap(Platform::GameObject& object) {
        // Positions are only as fresh as the last layout, so it is rebuilt before the object's
        // centre is turned into a canvas point.
        canvas->RebuildLayout();
        const Platform::RenderPoint at =
            canvas->WorldToCanvas(object.GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
        // Down and up at the same point with the same pointer id make a tap and not a drag.
        pointers->Handle({Platform::PointerPhase::Down, 0, at});
        pointers->Handle({Platform::PointerPhase::Up, 0, at});
    }
    LevelThemeView* Row(CollectionsPopup& popup, const std::string& id) {
        for (const auto& ref : popup.LevelThemes()->ItemViews()) {
            // A row's reference can be empty once its view is gone, so it is tested before the id
            // is read. An id that is not listed gives null.
            if (ref.Get() != nullptr && ref.Get()->LevelThemeModelId() == id) {
                return ref.Get();
            }
        }
        return nullptr;
    }

    Fakes::GameTestEnvironment env;
    Platform::Ui::Canvas* canvas = nullptr;
    Platform::GameObject* popups = nullptr;
    std::unique_ptr<Platform::Ui::PointerDispatcher> pointers;
    int queueChanges = 0;
};

// Expects every reference to be live, unlike Row, which skips empty ones.
std::vector<std::string> IdsOf(const std::vector<Platform::Ref<LevelThemeView>>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ids.push_back(row.Get()->LevelThemeModelId());
    }
    return ids;
}

TEST_F(CollectionsScreen, EachTabListsItsProgressThenSpecialThemesAndNeverTheInvisibleOnes) {
    env.Meta().UnlockedSparkThemes = {"default", "drop"};
    CollectionsPopup& popup = Open();
    const auto& database = Game::Collectibles::LevelThemeController::Current().Database();
    // Built from the database and not written out, so new level themes do not break the test; only
    // the order, default category before special, is fixed here.
    std::vector<std::string> expected =
        database.GetAvailableLevelThemeModels(Game::Collectibles::LevelThemeCategory::Default);
    for (const std::string& id :
         database.GetAvailableLevelThemeModels(Game::Collectibles::LevelThemeCategory::Special)) {
        expected.push_back(id);
    }
    EXPECT_EQ(IdsOf(popup.LevelThemes()->ItemViews()), expected);
    EXPECT_EQ(Row(popup, "eventIntro"), nullptr) << "an event's own theme is invisible";
    EXPECT_EQ(expected.front(), "default");
    EXPECT_FALSE(Row(popup, "default")->IsBlockerShown());
    // Nothing unlocked this theme on the fresh account, so its row is listed but covered.
    EXPECT_TRUE(Row(popup, "unlock75")->IsBlockerShown());

    popup.ShowSparkThemes();
    Frame();
    std::vector<std::string> sparks;
    for (const auto& row : popup.SparkThemes()->Rows()) {
        sparks.push_back(row.Get()->ThemeId());
        // Covered exactly when the id is missing from the two unlocked above: false for default
        // and drop, true for arrow3d and diamond.
        EXPECT_EQ(row.Get()->IsBlockerShown(), row.Get()->ThemeId() != "default" && row.Get()->ThemeId() != "drop");
    }
    EXPECT_EQ(sparks, (std::vector<std::string>{"default", "drop", "arrow3d", "diamond"}));
    EXPECT_EQ(StyleThemesTab::ListedIds(StyleKind::Trail, 0),
              (std::vector<std::string>{"default", "dots", "fire", "twoTrails"}));
}

TEST_F(CollectionsScreen, TheOnlyQueuedThemeCannotBeTakenOutAndAQueueChangeReachesEveryView) {
    env.Meta().UnlockedLevelThemes = {"default", "unlock75"};
    env.Meta().ActiveLevelThemes = {"default"};
    CollectionsPopup& popup = Open();
    LevelThemeView& only = *Row(popup, "default");
    ASSERT_TRUE(only.UseToggle()->IsOn());
    // A tap would normally switch the toggle off, but this is the last theme in the queue, so the
    // toggle, its text and the account all stay as they were.
    Tap(only.UseToggle()->GetGameObject());
    EXPECT_TRUE(only.UseToggle()->IsOn());
    EXPECT_EQ(only.UseToggleText()->Text(), "REMOVE");
    EXPECT_EQ(env.Meta().ActiveLevelThemes, (std::vector<std::string>{"default"}));
    // A refused change must not be announced either.
    EXPECT_EQ(queueChanges, 0);

    // Queued in the preview: the row behind follows.
    LevelThemeView& other = *Row(popup, "unlock75");
    EXPECT_FALSE(other.UseToggle()->IsOn());
    // Goes through the row's own button, so the preview opens as it does for a player.
    Tap(other.PreviewButton()->GetGameObject());
    LevelThemePreviewPopup* preview = LevelThemePreviewPopup::Current();
    ASSERT_NE(preview, nullptr);
    Tap(preview->UseToggle()->GetGameObject());
    EXPECT_EQ(queueChanges, 1);
    // A newly queued theme goes to the end of the queue.
    EXPECT_EQ(env.Meta().ActiveLevelThemes, (std::vector<std::string>{"default", "unlock75"}));
    EXPECT_TRUE(other.UseToggle()->IsOn());
    EXPECT_EQ(other.UseToggleText()->Text(), "REMOVE");
    EXPECT_EQ(other.DescriptionText()->Text(), "In the queue");
    // Back in the list, with two queued the first can go.
    Tap(preview->CloseButton()->GetGameObject());
    // The frame completes the close, so the preview no longer lies over the row tapped next.
    Frame();
    EXPECT_EQ(LevelThemePreviewPopup::Current(), nullptr);
    Tap(only.UseToggle()->GetGameObject());
    EXPECT_FALSE(only.UseToggle()->IsOn());
    // The default theme can be removed like the rest; what the queue may not become is empty.
    EXPECT_EQ(env.Meta().ActiveLevelThemes, (std::vector<std::string>{"unlock75"}));
}

TEST_F(CollectionsScreen, TheThemeInUseStaysInUseWhenTappedAndAnotherTakesOverForEveryRow) {
    env.Meta().UnlockedSparkThemes = {"default", "drop"};
    CollectionsPopup& popup = Open();
    popup.ShowSparkThemes();
    Frame();
    // Indices 0 and 1 rely on the listing order default, drop, which the first test pins.
    StyleThemeView& classic = *popup.SparkThemes()->Rows()[0].Get();
    StyleThemeView& drop = *popup.SparkThemes()->Rows()[1].Get();
    ASSERT_TRUE(classic.IsInUseShown());
    // Tapping the theme in use must not leave the account without one, so its toggle stays on.
    Tap(classic.UseToggle()->GetGameObject());
    EXPECT_EQ(env.Meta().ActiveSparkTheme, "default");
    EXPECT_TRUE(classic.UseToggle()->IsOn());
    Tap(drop.UseToggle()->GetGameObject());
    EXPECT_EQ(env.Meta().ActiveSparkTheme, "drop");
    EXPECT_TRUE(drop.IsInUseShown());
    // This row was not tapped; it has to learn of the change from the one that was.
    EXPECT_FALSE(classic.IsInUseShown());
    EXPECT_FALSE(classic.UseToggle()->IsOn());
}

TEST_F(CollectionsScreen, AThemeUnlockedBelowTheWindowIsMarkedAndRevealedWhenScrolledIntoView) {
    CollectionsPopup& popup = Open();
    LevelThemesTab& tab = *popup.LevelThemes();
    LevelThemeView& row = *Row(popup, "unlock1000");
    canvas->RebuildLayout();
    // Position 1 means below the window. The rest of the test needs the row out of sight, so it
    // stops here if the row is already visible.
    ASSERT_EQ(row.GetRelativeViewPosition(), 1) << "the last progress theme lies below the window";
    env.Meta().UnlockedLevelThemes.push_back("unlock1000");
    // The account was edited directly, so the event is raised by hand; this is how the row hears
    // of the unlock.
    EventBus::LevelThemesChanged();
    EXPECT_TRUE(row.AwaitingUnlock());
    EXPECT_TRUE(row.IsBlockerShown()) << "covered until it is seen";
    // Time has to pass before the edge markers are read; only the bottom one may light up, as the
    // waiting row lies below.
    Run(0.6);
    EXPECT_TRUE(tab.BottomHighlight()->IsOn());
    EXPECT_FALSE(tab.TopHighlight()->IsOn());

    // Vertical position 0 is the bottom end of the list. Special themes come after this row, so
    // the window at the end has to be tall enough to still show it.
    tab.Scroll()->SetNormalizedPosition({0.0f, 0.0f});
    canvas->RebuildLayout();
    Frame();
    // Being seen settles the unlock at once and empties the waiting list, while the blocker fades
    // over the following seconds.
    EXPECT_TRUE(row.IsUnlocked());
    EXPECT_EQ(tab.WaitingRows(), 0u);
    EXPECT_EQ(row.TitleText()->Text(), "<smallcaps>Prism</smallcaps>");
    Run(2.0);
    EXPECT_FALSE(row.IsBlockerShown()) << "the reveal has faded the blocker away";
    EXPECT_FALSE(tab.BottomHighlight()->IsOn());
}

TEST(LevelThemesTabTest, TheEdgeMarkersPointAtWaitingRowsAboveAndBelowTheWindow) {
    struct Case {
        // One entry per waiting row: -1 above the window, 0 inside it, 1 below. The expected
        // markers are top, then bottom, so {1, 0} lights only the bottom one and {-1, 1} lights
        // both.
        std::vector<int> positions;
        LevelThemesTab::Markers markers;
    };
    const Case cases[] = {
        {{}, {false, false}},    {{0}, {false, false}},   {{-1}, {true, false}},
        {{1, 0}, {false, true}}, {{-1, 1}, {true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelThemesTab::EdgeMarkers(c.positions), c.markers) << testing::PrintToString(c.positions);
    }
}

TEST(StyleThemeViewTest, ATrailPictureIsLookedUpOnlyForAPlainNameTheAtlasHolds) {
    struct Case {
        const char* preview;
        // True where the name is turned down and the fallback "circle" is expected.
        bool plain;
    };
    // Turned down are names with extra path parts, a theme containing a space, and a first folder
    // other than Trails.
    const Case cases[] = {
        {"Trails/fire/ball2", false},     {"Trails/twoTrails/ball3", false}, {"Trails/../../etc/ball1", true},
        {"Trails/fire/ball1/../x", true}, {"Trails/no such/ball2", true},    {"Elsewhere/fire/ball1", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StyleThemeView::TrailPictureName(c.preview) == "circle", c.plain) << c.preview;
    }
    // Folder and number are joined into the atlas name: dots and ball1 give trail_dots_1.
    EXPECT_EQ(StyleThemeView::TrailPictureName("Trails/dots/ball1"), "trail_dots_1");
}

TEST_F(CollectionsScreen, TheLevelPreviewPlaysEachStyleOnTheNextSeedAndStepsThroughTheUnlockedThemes) {
    env.Meta().UnlockedLevelThemes = {"default", "unlock75", "unlock1000"};
    const auto& themes = Game::Collectibles::LevelThemeController::Current();
    const auto& model = themes.GetLevelThemeById("unlock1000");
    // The overlay texts and the modulo 3 below depend on this theme having exactly three styles.
    ASSERT_EQ(model.LevelThemes().size(), 3u);
    env.Ui.ShowLevelThemePreviewPopup(model, "unlock1000", true);
    LevelThemePreviewPopup* preview = LevelThemePreviewPopup::Current();
    ASSERT_NE(preview, nullptr);
    const int seed = preview->Seed();
    // The seed comes from the environment's fixed time, so each run plays the same levels.
    EXPECT_EQ(seed, Game::FieldPreviewController::SeedAt(Fakes::GameTestEnvironment::Now));
    Game::FieldPreviewController& field = *preview->Field();
    EXPECT_EQ(field.Obstacles().size() + 1, field.CurrentLevelModel().ObstacleModels.size())
        << "every obstacle but the start cell";
    for (const auto& obstacle : field.Obstacles()) {
        EXPECT_FALSE(obstacle->IsGift());
    }
    const char* overlays[] = {"Preview 1 / 3", "Preview 2 / 3", "Preview 3 / 3", "Preview 1 / 3"};
    // Each finish moves on by one style and one seed, and the style wraps after the third. The
    // checks come before the call, so after four finishes the seed is 4 ahead and the style index
    // is 1.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preview->CurrentStyleIndex(), i % 3);
        EXPECT_EQ(preview->Seed(), seed + i);
        EXPECT_EQ(preview->DescriptionOverlay()->Text(), overlays[i]);
        preview->OnLevelFinished();
    }
    // Worn down step by step, the level clears by itself and the next style follows.
    const int before = preview->CurrentStyleIndex();
    // The step limit only keeps a level that never clears from hanging the test; the check after
    // the loop reports that case.
    for (int step = 0; step < 20000 && preview->CurrentStyleIndex() == before; ++step) {
        field.UpdateLevelThemePreview();
    }
    EXPECT_NE(preview->CurrentStyleIndex(), before);

    Tap(preview->NextButton()->GetGameObject());
    EXPECT_EQ(preview->LevelThemeModelId(), "default") << "next after the last wraps to the first";
    Tap(preview->PrevButton()->GetGameObject());
    EXPECT_EQ(preview->LevelThemeModelId(), "unlock1000") << "previous before the first wraps to the last";
    Tap(preview->PrevButton()->GetGameObject());
    EXPECT_EQ(preview->LevelThemeModelId(), "unlock75");
    // Four finishes by hand and one level cleared by itself make 5; the three taps on the arrows
    // add nothing.
    EXPECT_EQ(preview->Seed(), seed + 5) << "stepping keeps the seed";
}

TEST_F(CollectionsScreen, TheSparkPreviewUsesItsThemeAndKeepsItsSparksWhenRestyled) {
    env.Meta().UnlockedSparkThemes = {"default", "drop"};
    const auto* sparks = Game::Collectibles::SparkThemeController::Instance;
    env.Ui.ShowSparkThemePreviewPopup(*sparks->GetSparkTheme("drop"));
    SparkStylePreviewPopup* preview = SparkStylePreviewPopup::Current();
    ASSERT_NE(preview, nullptr);
    Game::FieldPreviewController& field = *preview->Field();
    ASSERT_EQ(field.Sparks().size(), 6u);
    // Showing a theme does not select it: the account changes only with the tap on the use button.
    EXPECT_EQ(preview->BottomDescription()->Text(), "Use this style");
    // Copied by value, so the restyle below cannot change it. No frame runs between the two
    // readings, so any difference would come from the restyle.
    const Platform::Vec2 first = field.SparkPosition(field.Sparks()[0]);
    Tap(preview->UseButton()->GetGameObject());
    EXPECT_EQ(env.Meta().ActiveSparkTheme, "drop");
    EXPECT_EQ(preview->BottomDescription()->Text(), "In use");
    // Only two themes are unlocked, so next after drop wraps round to default.
    Tap(preview->NextButton()->GetGameObject());
    EXPECT_EQ(preview->ShownSparkTheme().Id, "default");
    // Checked again because the restyle could have rebuilt the list, and index 0 is read next.
    ASSERT_EQ(field.Sparks().size(), 6u);
    EXPECT_EQ(field.SparkPosition(field.Sparks()[0]).x, first.x) << "a restyle keeps the sparks where they are";
    EXPECT_EQ(preview->Field(), &field) << "one preview field per popup";
    // Only the sprite follows the new theme; the count and position checked above stay.
    EXPECT_EQ(field.Sparks()[0].Sprite, "spark_default_0");
}

} // namespace
