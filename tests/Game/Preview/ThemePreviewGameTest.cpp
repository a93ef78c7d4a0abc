/*
 * Runs the game in the harness with its main screen and opens the collection popups over it. One
 * test plays the home game twice, with and without previews, and compares the two saves and random
 * states as text, so a preview that touches the real game shows up as a difference. The other test
 * unlocks themes, walks through the tabs and previews and checks that a readable picture comes out
 * of each.
 */
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/FieldPreviewController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Render/Png.h"
#include "TestOutput.h"
#include "UI/Collections/CollectionsPopup.h"
#include "UI/Collections/ThemePreviewPopups.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// The settings are in place before Boot, so the game starts with them. The fixed start time gives
// two games played one after the other the same timestamps.
class PreviewGame : public Harness::GameHarness {
public:
    explicit PreviewGame(const std::string& name, bool pictures = false) : GameHarness(name, false) {
        UseMainScreen = true;
        RenderOffscreen = pictures;
        StartUnixSeconds = 1'750'000'000;
        Boot();
    }
};

// The save with the installation's random identity taken out: all else is play.
std::string WithoutIdentity(std::string save, const std::string& id) {
    // The search resumes where the replacement was put, so the id must be neither empty nor a part
    // of "<id>", or the loop would not end.
    for (std::size_t at = save.find(id); at != std::string::npos; at = save.find(id, at)) {
        save.replace(at, id.size(), "<id>");
    }
    return save;
}

// Every collectible unlocked, so each tab and preview has something to show.
void UnlockEverything(Game::Persistence::MetaState& meta) {
    meta.UnlockedLevelThemes = {"default", "unlock75", "unlock150", "unlock1000", "eventIntroReward"};
    meta.UnlockedSparkThemes = {"default", "drop", "arrow3d", "diamond"};
    meta.UnlockedTrailThemes = {"default", "dots", "fire", "twoTrails"};
}

// The home game played for a while, with both previews open beside it or not; then the whole save root and where
// the shared random sequence the game draws from (crits, re-aims, gifts) stands.
std::string PlayedSave(const std::string& name, bool withPreviews) {
    // Where a new process starts the shared sequence.
    Platform::SharedRandom::InitState(0);
    // Built after the random sequence is reset, so numbers drawn during the boot are the same in
    // both games. It is torn down on return, before the next game is built.
    PreviewGame game(name);
    game.Advance(1.0);
    if (withPreviews) {
        UI::UIController& ui = *UI::UIController::Instance;
        ui.ShowLevelThemePreviewPopup(Game::Collectibles::LevelThemeController::Current().GetLevelThemeById("default"),
                                      "default", true);
        ui.ShowSparkThemePreviewPopup(*Game::Collectibles::SparkThemeController::Instance->GetSparkTheme("default"));
        EXPECT_NE(UI::Collections::LevelThemePreviewPopup::Current(), nullptr);
        EXPECT_NE(UI::Collections::SparkStylePreviewPopup::Current(), nullptr);
    }
    // Both variants advance by the same 46 seconds in all; only the popups differ.
    game.Advance(40.0);
    if (withPreviews) {
        const Game::FieldPreviewController* field = UI::Collections::LevelThemePreviewPopup::Current()->Field();
        // The sum is positive if the preview moved on to another style or has fewer than ten
        // obstacles left: style 0 with nine obstacles gives 1. Without this, a preview that stood
        // still would pass the comparison for no good reason.
        EXPECT_GT(UI::Collections::LevelThemePreviewPopup::Current()->CurrentStyleIndex() +
                      (field != nullptr ? static_cast<int>(field->Obstacles().size() < 10) : 0),
                  0)
            << "the preview wore its level down while the game played";
        UI::Collections::LevelThemePreviewPopup::Current()->Hide();
        UI::Collections::SparkStylePreviewPopup::Current()->Hide();
    }
    // Playing on after closing lets an effect of the closing itself reach the save.
    game.Advance(5.0);
    std::string played = WithoutIdentity(Game::Persistence::ProgressJson::Write(*Game::Run::Root()),
                                         Game::Run::Root()->LegacyUserId.value_or("-"));
    // A preview that draws from the shared sequence moves this state even when the save does not
    // show it yet.
    for (const uint32_t word : Platform::SharedRandom::GetState().words) {
        played += " " + std::to_string(word);
    }
    return played;
}

TEST(ThemePreviewGameTest, APreviewBesideTheHomeGameLeavesItsStateByteForByteAsWithoutIt) {
    const std::string without = PlayedSave("PreviewBesideGame/without", false);
    const std::string with = PlayedSave("PreviewBesideGame/with", true);
    EXPECT_EQ(with, without);
    // Two saves without content would be equal too, so this makes sure that play was recorded.
    EXPECT_NE(without.find("\"TotalNumBallCollisions\""), std::string::npos);
}

void Picture(PreviewGame& game, const std::string& file) {
    const std::filesystem::path path = TestOutput::ScreenFile(file);
    // Removes the picture of an earlier run, which would otherwise hide a failed screenshot.
    std::filesystem::remove(path);
    game.Screenshot(path);
    std::string error;
    const std::optional<Platform::PngPicture> picture = Platform::ReadPngFile(path, &error);
    // ASSERT leaves only this helper, so the calling test goes on to its remaining pictures.
    ASSERT_TRUE(picture.has_value()) << error;
}

TEST(ThemePreviewGameTest, PicturesOfEachCollectionsTabAndBothPreviews) {
    PreviewGame game("CollectionPictures", true);
    UnlockEverything(*Game::Persistence::MetaState::Instance);
    game.Advance(0.5);
    UI::UIController& ui = *UI::UIController::Instance;
    ui.ShowCollectionLevelThemes();
    // Gives the tab time to appear before the picture is taken; the previews below get longer so
    // that something happens in them.
    game.Advance(0.5);
    Picture(game, "collections-level-themes.png");
    ui.ShowCollectionSparkThemes();
    game.Advance(0.5);
    Picture(game, "collections-spark-themes.png");
    ui.ShowCollectionTrailThemes();
    game.Advance(0.5);
    Picture(game, "collections-trail-themes.png");

    ui.ShowLevelThemePreviewPopup(Game::Collectibles::LevelThemeController::Current().GetLevelThemeById("unlock75"),
                                  "unlock75", true);
    game.Advance(2.0);
    Picture(game, "level-theme-preview.png");
    // Closed first, so it cannot cover the next preview.
    UI::Collections::LevelThemePreviewPopup::Current()->Hide();
    ui.ShowTrailThemePreviewPopup(*Game::Collectibles::TrailThemeController::Instance->GetTrailTheme("fire"));
    game.Advance(2.0);
    Picture(game, "trail-theme-preview.png");
    // Trail and spark previews share one popup class, so the trail preview is closed through the
    // spark one.
    UI::Collections::SparkStylePreviewPopup::Current()->Hide();
    ui.ShowSparkThemePreviewPopup(*Game::Collectibles::SparkThemeController::Instance->GetSparkTheme("diamond"));
    game.Advance(2.0);
    Picture(game, "spark-theme-preview.png");
    EXPECT_EQ(UI::Collections::SparkStylePreviewPopup::Current()->Field()->Sparks().size(), 6u);
}

} // namespace
