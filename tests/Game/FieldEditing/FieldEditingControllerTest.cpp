/*
 * Drives the developer tools through a booted game, and is built only when VELMORA_DEV_TOOLS is
 * defined. Tests tap their way from the main screen to the cheats and open the field editor or the
 * trail photos there; the statistics test works on a plain object instead. In the editor, points
 * set from code move the markers and draw the cells, while a moved marker reaches its point in a
 * later step, so the tests run Steps between such an input and its check.
 */
#if defined(VELMORA_DEV_TOOLS)

#include "Harness/GameHarness.h"
#include "TestOutput.h"

#include "Game/DebugStats.h"
#include "Game/FieldEditing/FieldEditingController.h"
#include "Game/FieldEditing/FieldVector.h"
#include "Platform/App/AppHost.h"
#include "Platform/Log/Log.h"
#include "UI/BottomMenu/CheatsPanel.h"
#include "UI/DevTools/FieldEditorPopup.h"
#include "UI/DevTools/TrailPhotosPopup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Game::FieldEditing::FieldEditingController;
using Game::FieldEditing::FieldVector;
using UI::BottomMenu::CheatsPanel;
using UI::DevTools::FieldEditorPopup;

// The field editor as a developer reaches it: the options, the cheats, its button.
class FieldEditorGame : public Harness::GameHarness {
public:
    // Each menu tap names a control inside the view that the previous tap opened, so the order is
    // fixed, and the Advance calls give each view time to appear.
    FieldEditorGame() : GameHarness("FieldEditor", false) {
        UseMainScreen = true;
        Boot();
        Advance(1.0);
        Tap("MainScreen/MoreButton");
        Advance(0.5);
        Tap("MainScreen/Popups/MorePopup/Panel/Views/Rows/Cheats/Button");
        Advance(0.2);
        Tap("MainScreen/Popups/MorePopup/Panel/CheatsPanel/Grid/" + CheatsPanel::ButtonName("Field Editor"));
        Advance(0.2);
    }
    // Throws instead of returning null, so a menu path that no longer leads to the editor fails
    // with a clear message. The reference must not be used once the popup is closed.
    FieldEditingController& Editor() {
        FieldEditorPopup* popup = FieldEditorPopup::Current();
        if (popup == nullptr || popup->Editor() == nullptr) {
            throw std::runtime_error("no field editor");
        }
        return *popup->Editor();
    }
    void PressKey(SDL_Keycode key) {
        // SDL_Event is a union whose members all start with the type, so event.type and
        // event.key.type are the same storage. The release follows the press so that the key does
        // not stay held.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        Host().HandleEvent(event);
        event.type = SDL_KEYUP;
        event.key.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        Host().HandleEvent(event);
    }
};

TEST(FieldEditingControllerTest, DrawsACellPerPointOnceThereAreThree) {
    FieldEditorGame game;
    FieldEditingController& editor = game.Editor();
    EXPECT_EQ(editor.NumRandomVectors(), 10);
    // The starting points, each with its marker and its cell.
    EXPECT_EQ(editor.Vectors().size(), FieldEditorPopup::InitialVectors().size());
    EXPECT_EQ(editor.Markers().size(), editor.Vectors().size());
    EXPECT_EQ(editor.NumObstacles(), static_cast<int>(editor.Vectors().size()));

    struct Case {
        const char* name;
        std::vector<Platform::Vec2> points;
        int obstacles;
    };
    // One point outside the field costs the whole drawing: the third case gives 0 cells, not 2.
    // Two points are too few to draw at all.
    const Case cases[] = {
        {"two points", {{-1.0f, -1.0f}, {1.0f, 1.0f}}, 0},
        {"three points", {{-1.0f, -1.0f}, {1.0f, -0.5f}, {0.0f, 1.2f}}, 3},
        {"a point outside the field", {{-1.0f, -1.0f}, {1.0f, -0.5f}, {9.0f, 1.2f}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.SetVectors(c.points);
        EXPECT_EQ(editor.NumObstacles(), c.obstacles);
        // Runs over the points, not the markers, because there may be more markers than points.
        // The markers move even when nothing is drawn, and take the coordinates unchanged, so
        // exact comparison works.
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(editor.Markers()[i]->Position().x, c.points[i].x);
            EXPECT_EQ(editor.Markers()[i]->Position().y, c.points[i].y);
        }
    }
}

TEST(FieldEditingControllerTest, AMarkerMovedFarEnoughRedrawsAndBringsBackAFailedDrawing) {
    FieldEditorGame game;
    FieldEditingController& editor = game.Editor();
    editor.SetVectors({{-1.0f, -1.0f}, {1.0f, -0.5f}, {9.0f, 1.2f}});
    ASSERT_EQ(editor.NumObstacles(), 0);
    FieldVector& outside = *editor.Markers()[2];

    // A nudge below the threshold changes nothing.
    const int redraws = editor.NumRedraws();
    outside.MoveTo({9.01f, 1.2f, 0.0f});
    game.Steps(2);
    EXPECT_EQ(editor.NumRedraws(), redraws);
    // The marker stands at 9.01 now, but the point keeps 9.0 until the marker is far enough away
    // from it.
    EXPECT_EQ(editor.Vectors()[2].x, 9.0f);

    // Dragged back into the field: the point follows and the cells come back.
    outside.MoveTo({0.0f, 1.2f, 0.0f});
    game.Steps(2);
    // Two steps ran but there is one redraw: once the point has caught up with its marker, there
    // is nothing left to follow.
    EXPECT_EQ(editor.NumRedraws(), redraws + 1);
    EXPECT_EQ(editor.Vectors()[2].x, 0.0f);
    EXPECT_EQ(editor.NumObstacles(), 3);
}

TEST(FieldEditingControllerTest, TheVKeyAndTheButtonAddAPointInTheLowerLeftQuarter) {
    FieldEditorGame game;
    FieldEditingController& editor = game.Editor();
    editor.SetVectors({{-1.0f, -1.0f}, {1.0f, -0.5f}, {0.0f, 1.2f}});
    game.PressKey(SDLK_v);
    game.Steps(1);
    game.Tap("MainScreen/Popups/FieldEditor/Panel/AddVector");
    game.Steps(1);
    // Another key adds nothing.
    game.PressKey(SDLK_b);
    game.Steps(1);
    ASSERT_EQ(editor.Vectors().size(), 5u);
    // The first three points were set above; the key and the button added one each. The new places
    // are not fixed, so just their range, -2 to 0 on both axes, is checked.
    for (std::size_t i = 3; i < 5; ++i) {
        const Platform::Vec2 added = editor.Vectors()[i];
        EXPECT_GE(added.x, -2.0f);
        EXPECT_LE(added.x, 0.0f);
        EXPECT_GE(added.y, -2.0f);
        EXPECT_LE(added.y, 0.0f);
    }
    // Markers are kept for points that went; the added points take theirs.
    ASSERT_GE(editor.Markers().size(), 5u);
    EXPECT_EQ(editor.Markers()[4]->Position().x, editor.Vectors()[4].x);
    EXPECT_EQ(editor.NumObstacles(), 5);

    // Closing the editor takes its field with it; the key then reaches nothing.
    game.Tap("MainScreen/Popups/FieldEditor/Panel/CloseButton");
    game.Steps(1);
    EXPECT_EQ(FieldEditorPopup::Current(), nullptr);
    // With the editor gone there is no result to read; the press passes as long as handling it
    // does not fail.
    game.PressKey(SDLK_v);
    game.Steps(1);
}

// The trail photographs from the cheats: three pictures of every trail theme, their faint pixels strengthened.
TEST(TrailScreenshotsTest, EveryTrailThemeLeavesThreePictures) {
    // The pictures go to the working folder, here the test's own.
    const std::filesystem::path folder = TestOutput::Folder() / "TrailPhotosWork";
    std::filesystem::create_directories(folder);
    // The working folder belongs to the whole process and has to exist first. It is set before the
    // game starts, so that relative output paths land here.
    std::filesystem::current_path(folder);
    Harness::GameHarness game("TrailPhotos", false);
    game.UseMainScreen = true;
    game.RenderOffscreen = true;
    game.Boot();
    game.Advance(1.0);
    game.Tap("MainScreen/MoreButton");
    game.Advance(0.5);
    game.Tap("MainScreen/Popups/MorePopup/Panel/Views/Rows/Cheats/Button");
    game.Advance(0.2);
    game.Tap("MainScreen/Popups/MorePopup/Panel/CheatsPanel/Grid/" + CheatsPanel::ButtonName("Trail Photos"));
    game.Advance(0.2);
    UI::DevTools::TrailPhotosPopup* popup = UI::DevTools::TrailPhotosPopup::Current();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Tool(), nullptr);
    const int pictures = popup->Tool()->NumPictures();
    ASSERT_GT(pictures, 0);
    // Gives the tool at most 200 seconds of game time, so one that does not finish fails the
    // assertion below instead of hanging.
    for (int i = 0; i < 200 && !popup->Tool()->IsDone(); ++i) {
        game.Advance(1.0);
    }
    ASSERT_TRUE(popup->Tool()->IsDone());
    ASSERT_EQ(static_cast<int>(popup->Tool()->Written().size()), pictures);
    for (const std::filesystem::path& file : popup->Tool()->Written()) {
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        // Each picture lies in a subfolder of TrailScreenshots, hence the two steps up.
        EXPECT_EQ(file.parent_path().parent_path(), folder / "TrailScreenshots") << file;
    }
    EXPECT_EQ(popup->Tool()->Written().front().filename(), "ball1.png");

    std::vector<uint8_t> rgba{9, 9, 9, 0, 9, 9, 9, 100, 9, 9, 9, 200, 9, 9, 9, 253, 9, 9, 9, 255};
    Game::FieldEditing::TrailScreenshots::DoubleLowAlpha(rgba);
    // Five pixels whose alphas are 0, 100, 200, 253 and 255: 100 doubles to 200, 200 would give
    // 400 and stops at 255, and 253 stays as it is, so strong alphas are not doubled.
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[7], 200);
    EXPECT_EQ(rgba[11], 255);
    EXPECT_EQ(rgba[15], 253);
    EXPECT_EQ(rgba[19], 255);
}

TEST(DebugStatsTest, CountsTheDamageOfSpecialSparksAndPrintsItsSummary) {
    Game::DebugStats stats;
    stats.OnDamage(Game::SpecialSparkType::None, 50.0);
    EXPECT_TRUE(stats.DamageStats.empty());
    stats.OnDamage(Game::SpecialSparkType::Ghost, 2.5);
    stats.OnDamage(Game::SpecialSparkType::Ghost, 1.5);
    stats.OnDamage(Game::SpecialSparkType::Drill, 3.0);
    stats.SpawnerProjectilesSpawned = 6;
    stats.SpawnerProjectilesUsed = 4;
    stats.UpdateNumProjectiles(5);
    stats.UpdateNumProjectiles(2);
    EXPECT_EQ(stats.MaxActiveProjectiles(), 5);
    EXPECT_EQ(stats.DamageStats[Game::SpecialSparkType::Ghost].NumHits, 2);
    std::string text = stats.Text();
    // The lines for the two types give hits / total damage: the ghost hit twice for 2.5 + 1.5 = 4.
    // Updating the count to 2 after 5 leaves the maximum at 5.
    EXPECT_EQ(text, "Damage Stats:\n  Ghost\t\t => 2 / 4\n  Drill\t\t => 1 / 3\n"
                    "  Spawner Stats:\t\t => #Spawned=6, #DealtDamage=4, maxActive=5\n");
    // The last line only once the three kinds that deal damage on their own have all hit.
    stats.OnDamage(Game::SpecialSparkType::SpawnerProjectile, 7.0);
    text = stats.Text();
    // In order: damage of ghost 4, projectile 7 and drill 3, then 6 spawned and 4 used. No newline
    // follows this line, or rfind would leave an empty string.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "4,7,3,6,4");
}

} // namespace

#endif
