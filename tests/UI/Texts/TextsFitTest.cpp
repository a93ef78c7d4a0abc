/*
 * Boots the game from a prepared late-game save, walks it through its screens in several
 * languages, and fails for texts that outgrow their label, run into a sibling or still hold a
 * placeholder. SetUp writes the save before Boot and switches the language after it. A test then
 * opens a screen, lets game time pass and calls Expect, which rebuilds the canvas layout and walks
 * the object tree through CheckLabels and CheckSiblings. The findings become non-fatal failures,
 * so one run can report problems on many screens. The steps build on each other: a popup left open
 * would cover the controls that the next steps tap.
 */
#include "AppController.h"
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/LateGameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Skills/SkillTutorial.h"
#include "Harness/GameHarness.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Text/LaidOutText.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Sprite.h"
#include "Service/Achievements/AchievementsControllerImpl.h"
#include "Service/Cloud/CloudControllerV2Impl.h"
#include "TestOutput.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// What a label shows that does not fit it: its path, its text and how far it sticks out.
struct Overflow {
    std::string path;
    std::string text;
    // Size of the laid-out text. Like the box size below it is in the label's own units, before
    // any scale of its parents.
    float width;
    float height;
    float boxWidth;
    float boxHeight;
};

// Climbs from the object to the root and puts each parent's name in front, so a Label in Button in
// Panel gives "Panel/Button/Label". Siblings of the same name share a path, which is why the
// messages quote the text too.
std::string PathOf(const Platform::GameObject& object) {
    std::string path = object.Name();
    for (const Platform::GameObject* parent = object.Parent(); parent != nullptr; parent = parent->Parent()) {
        path = parent->Name() + "/" + path;
    }
    return path;
}

// Looks at the object's own flag and not at its parents. That is enough because the walks go from
// the top down and leave out the whole subtree of a hidden object.
bool Shown(const Platform::GameObject& object) {
    return !object.IsDestroyed() && object.ActiveSelf();
}

// Returns null for an object whose label is absent, disabled, fully transparent or empty, so
// callers can treat null as "no letters here". The pointer is borrowed from the object.
Platform::Ui::Label* ShownLabel(const Platform::GameObject& object) {
    auto* label = object.GetComponent<Platform::Ui::Label>();
    return label != nullptr && label->IsEnabled() && label->color.a > 0.0f && !label->Text().empty() ? label : nullptr;
}

// The world rectangle of a local one.
Platform::Ui::UiRect World(const Platform::Ui::RectTransform& rect, const Platform::Ui::UiRect& local) {
    // Two opposite corners are enough for moves, scales and mirroring. The min and abs below put a
    // mirrored rectangle in order: with x scaled by -1, corners at 10 and 30 become -10 and -30,
    // giving x = -30 and width 20.
    const Platform::Ui::Affine2D toWorld = rect.LocalToWorld();
    const Platform::Vec2 a = toWorld.Apply({local.x, local.y});
    const Platform::Vec2 b = toWorld.Apply({local.XMax(), local.YMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Where a label's letters are: its laid-out block placed in its rectangle as it is drawn.
Platform::Ui::UiRect Ink(Platform::Ui::Label& label) {
    // Takes the size of the laid-out block and not of the label's rectangle, so short text in a
    // wide label does not count as touching a neighbour.
    const Platform::Text::LaidOutText& text = label.Layout();
    const Platform::Ui::UiRect r = label.Rect()->Rect();
    // Share of the spare width that goes to the left of the text. A rectangle 200 wide with
    // centred text of 120 starts it at (200 - 120) * 0.5 = 40. Text wider than its rectangle gives
    // a negative offset and sticks out on both sides.
    const float align = label.horizontalAlignment == Platform::Ui::HorizontalAlignment::Left     ? 0.0f
                        : label.horizontalAlignment == Platform::Ui::HorizontalAlignment::Center ? 0.5f
                                                                                                 : 1.0f;
    // Local y grows upward, so the top edge is YMax. For a rectangle from 0 to 100 and text 40
    // high, Top gives 100, Middle 100 - 30 = 70 and Bottom 40; the block hangs down from there.
    float top = r.YMax();
    if (label.verticalAlignment == Platform::Ui::VerticalAlignment::Middle) {
        top = r.YMax() - (r.height - text.height) * 0.5f;
    } else if (label.verticalAlignment == Platform::Ui::VerticalAlignment::Bottom) {
        top = r.y + text.height;
    }
    return World(*label.Rect(), {r.x + (r.width - text.width) * align, top - text.height, text.width, text.height});
}

// What a shown object puts on the screen for its siblings to keep clear of: a label its letters, an image its
// rectangle, an object that draws nothing itself whatever its children draw.
struct Piece {
    // Borrowed from the scene tree; valid as long as the tree is not changed between gathering the
    // pieces and writing the message.
    const Platform::GameObject* object;
    Platform::Ui::UiRect rect;
    // True for letters, false for an image. CheckSiblings picks its rule by this flag and relies
    // on a true piece having a Label on its object.
    bool text;
};

// Goes down each branch until something draws and stops there, so a button's image stands for the
// label inside it. That inner label is compared with its own siblings when CheckLabels reaches the
// button.
void PiecesOf(const Platform::GameObject& object, std::vector<Piece>& pieces) {
    if (!Shown(object)) {
        return;
    }
    if (Platform::Ui::Label* label = ShownLabel(object)) {
        pieces.push_back({&object, Ink(*label), true});
        return;
    }
    // Glows and rays are light laid over or under things on purpose.
    if (const auto* image = object.GetComponent<Platform::Ui::Image>();
        image != nullptr && image->IsEnabled() && image->color.a > 0.0f &&
        !(image->sprite != nullptr && (image->sprite->name == "glow" || image->sprite->name == "ray"))) {
        pieces.push_back({&object, World(*image->Rect(), image->Rect()->Rect()), false});
        return;
    }
    // A mask with a visible image of its own has already been recorded by that image, so this
    // concerns masks that draw nothing.
    if (object.GetComponent<Platform::Ui::RectMask>() != nullptr) {
        return; // a scrolled list: its rows are checked among themselves
    }
    // Plain containers get here, and so do glow and ray images: the light itself is left out, but
    // what hangs below it still counts.
    for (const auto& child : object.Children()) {
        PiecesOf(*child, pieces);
    }
}

// Rounds to whole units for the message: x 10.4, y 20.6, 99.5 wide and 30 high gives "(10, 21 100
// x 30)".
std::string Box(const Platform::Ui::UiRect& r) {
    const auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r.x) + ", " + n(r.y) + " " + n(r.width) + " x " + n(r.height) + ")";
}

// Length that two intervals share; zero when they touch and negative when a gap lies between them.
// 0..10 and 8..20 give 10 - 8 = 2, while 0..10 and 15..20 give 10 - 15 = -5.
float Overlap(float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

// Letters of one label that run into a sibling's letters or picture: the sibling's picture holds them whole
// (a backdrop) or not at all. Two pixels of slack for the fonts' side bearings.
void CheckSiblings(const Platform::GameObject& parent, std::vector<std::string>& overlaps) {
    // One group for each child that draws something. Pieces within a group are not compared here,
    // since they meet as siblings further down the tree.
    std::vector<std::vector<Piece>> siblings;
    for (const auto& child : parent.Children()) {
        std::vector<Piece> pieces;
        PiecesOf(*child, pieces);
        if (!pieces.empty()) {
            siblings.push_back(std::move(pieces));
        }
    }
    constexpr float Slack = 2.0f;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        // Runs over both orders of a pair because the outer piece has to be text: a picture in
        // group i and a label in group j are only found when the roles are swapped.
        for (std::size_t j = 0; j < siblings.size(); ++j) {
            if (i == j) {
                continue;
            }
            for (const Piece& text : siblings[i]) {
                if (!text.text || text.rect.width <= 0.0f) {
                    continue;
                }
                for (const Piece& other : siblings[j]) {
                    const Platform::Ui::UiRect& a = text.rect;
                    const Platform::Ui::UiRect& b = other.rect;
                    // The picture may be smaller than the text by the slack on each side: text
                    // from 10 to 90 still counts as covered by a picture from 12 to 88.
                    const bool covers = b.x <= a.x + Slack && b.XMax() >= a.XMax() - Slack && b.y <= a.y + Slack &&
                                        b.YMax() >= a.YMax() - Slack;
                    // Text against text counts even if one holds the other, and j > i reports that
                    // pair once. Text against a picture counts unless the picture covers it. The
                    // boxes must share more than the slack on both axes, so an overlap of 40
                    // across and 2 down passes.
                    if ((other.text || !covers) && (!other.text || j > i) &&
                        Overlap(a.x, a.XMax(), b.x, b.XMax()) > Slack &&
                        Overlap(a.y, a.YMax(), b.y, b.YMax()) > Slack) {
                        overlaps.push_back(PathOf(*text.object) + " \"" +
                                           text.object->GetComponent<Platform::Ui::Label>()->Text() + "\" " + Box(a) +
                                           " runs into " + PathOf(*other.object) + " " + Box(b));
                    }
                }
            }
        }
    }
}

// Every label shown under root (active, with text) whose laid-out text is wider or taller than its rectangle or
// runs into a sibling, and every text with a placeholder left in it.
void CheckLabels(const Platform::GameObject& root, std::vector<Overflow>& overflows, std::vector<std::string>& unfilled,
                 std::vector<std::string>& overlaps) {
    // Static, so the expression is compiled once and not for each level of the recursion. It
    // matches {COUNT_1} and {0}, but not {name}, as lower-case letters are outside the class.
    static const std::regex placeholder(R"(\{[A-Z_0-9]+\})");
    // Compares root's direct children with each other; the recursion below does the same one level
    // deeper each time. A label on root itself is not measured.
    CheckSiblings(root, overlaps);
    for (const auto& child : root.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) {
            continue;
        }
        if (auto* label = ShownLabel(*child)) {
            const Platform::Text::LaidOutText& text = label->Layout();
            // The label's own rectangle, in the same units as the layout, so scaled parents do not
            // distort the comparison. Text of 100.8 passes in a box of 100, text of 101.5 fails.
            const Platform::Vec2 box = label->Rect()->Size();
            // A pixel of slack for rounding.
            if (text.width > box.x + 1.0f || text.height > box.y + 1.0f) {
                overflows.push_back({PathOf(*child), label->Text(), text.width, text.height, box.x, box.y});
            }
            if (std::regex_search(label->Text(), placeholder)) {
                unfilled.push_back(PathOf(*child) + ": " + label->Text());
            }
        }
        // Also goes into scrolled lists, which PiecesOf leaves out, so their rows are compared
        // with each other here.
        CheckLabels(*child, overflows, unfilled, overlaps);
    }
}

// The late game in each of the game's languages.
class TextsFitTest : public testing::TestWithParam<const char*> {
protected:
    // Prepares the save, boots and then switches the language. The file has to be complete before
    // Boot for the game to start from it.
    void SetUp() override {
        game = std::make_unique<Harness::GameHarness>("TextsFit", false);
        game->UseMainScreen = true;
        // Read here once, so a derived fixture has to set Screenshots before it calls this method.
        game->RenderOffscreen = Screenshots;
        auto progress = PersistenceTesting::LateGameProgress();
        progress->SaveCount = 1;
        Game::GameState& run = *progress->DefaultGameState;
        // Nine different digits make for long numbers, while the double limit of about 1.8e308
        // still leaves room to multiply by over a hundred million before the value becomes
        // infinity.
        run.Money = 9.87654321e299;
        run.UncollectedMoney = 9.87654321e299;
        run.HasUnlockedSkills = true;
        // Adds this step's bit and keeps the steps that the late-game progress already has.
        run.FTUESteps |= Game::Skills::SkillTutorial::FirstSkillPickStep;
        progress->MetaState->Premium = 999'999'999;
        // An output stream does not create missing folders, so the folder has to exist before the
        // file is opened.
        std::filesystem::create_directories(game->DataFolder());
        // Encrypt below is given no key, so the cipher has to be configured first.
        Game::Persistence::SavegameCryptography::Configure(Harness::GameHarness::TestCipher());
        const std::vector<uint8_t> cipher =
            Game::Persistence::SavegameCryptography::Encrypt(Game::Persistence::ProgressJson::Write(*progress));
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // Boot. Binary mode keeps the encrypted bytes free of line-end conversion.
        std::ofstream(game->DataFolder() / "progress.dat_0", std::ios::binary)
            .write(reinterpret_cast<const char*>(cipher.data()), static_cast<std::streamsize>(cipher.size()));
        game->Boot();
        // As the options' language picker switches it.
        ASSERT_TRUE(Platform::Localization::SwitchLanguage(GetParam()));
        // Raised after the switch, so listeners that fetch their texts again get the new language.
        EventBus::LanguageChanged();
        game->Advance(1.0);
    }

    // Does nothing unless the fixture draws. The language is part of the name, as in
    // "options-de.png", so the parameterized runs do not overwrite each other's pictures.
    void Shot(const std::string& name) {
        if (Screenshots) {
            game->Screenshot(TestOutput::ScreenFile(name + "-" + GetParam() + ".png"));
        }
    }

    // Checks the whole canvas as it stands, including what lies behind an open popup. The failures
    // do not end the test, so the walk goes on; the given name tells which stop of the walk they
    // belong to.
    void Expect(const std::string& where) {
        std::vector<Overflow> overflows;
        std::vector<std::string> unfilled;
        std::vector<std::string> overlaps;
        // Laid out as the next drawing lays it out.
        AppController::Instance->MainCanvas()->RebuildLayout();
        CheckLabels(AppController::Instance->MainCanvas()->GetGameObject(), overflows, unfilled, overlaps);
        for (const Overflow& o : overflows) {
            ADD_FAILURE() << where << ": " << o.path << " \"" << o.text << "\" is " << o.width << " x " << o.height
                          << " in " << o.boxWidth << " x " << o.boxHeight;
        }
        for (const std::string& u : unfilled) {
            ADD_FAILURE() << where << ": unfilled " << u;
        }
        for (const std::string& o : overlaps) {
            ADD_FAILURE() << where << ": " << o;
        }
    }

    std::unique_ptr<Harness::GameHarness> game;
    // Has to be set before TextsFitTest::SetUp runs, which passes it on as offscreen rendering;
    // Shot reads it later.
    bool Screenshots = false;
};

// Same walk-and-check tools with drawing switched on. Being a suite of its own, it has its own,
// shorter list of languages.
class TextsFitScreenshotTest : public TextsFitTest {
protected:
    void SetUp() override {
        Screenshots = true;
        TextsFitTest::SetUp();
    }
};

// Every reward kind the ceremonies and floaters show, with the largest amounts a late game gives.
std::vector<std::shared_ptr<Game::Reward>> EveryReward() {
    // The list is kept by hand: a reward kind added to the game is not checked until it gets a
    // line here.
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    // The parameter stays empty for kinds that are described by their number alone; BoostItem and
    // SkillFragment also name the boost or skill.
    const auto add = [&rewards](Game::RewardType type, double value, std::string parameter = {}) {
        Game::RewardModel model;
        model.RewardType = type;
        model.NumValue = value;
        model.StringValue = std::move(parameter);
        rewards.push_back(Game::Reward::FromRewardModel(model, false));
    };
    using T = Game::RewardType;
    add(T::Cash, 9.87654321e299);
    add(T::Premium, 999999);
    add(T::TwoHoursDamageAndMoneyBoost, 1);
    add(T::SuddenDeathOverride, 1);
    add(T::UnlockSafe, 1);
    add(T::PlayerActionsBonus, 999999);
    add(T::BoostItem, 99, "ItemDamageTimesTenLong");
    add(T::SoulballsBonus, 9.87654321e299);
    add(T::AdsFreeBoosts5d, 1);
    add(T::PremiumPerkTicket, 99);
    add(T::SkillFragment, 999, "ReduceTimeToLookForTarget");
    add(T::RandomSkillFragment, 999);
    add(T::UnlockNimbraControls, 1);
    return rewards;
}

// Goes through a few screens with a picture of each stop. The offline view is optional here, so
// the test also passes through when the game does not show it.
TEST_P(TextsFitScreenshotTest, TheMainScreenAPopupAndTheOptionsFitTheirBoxes) {
    // The late game greets the player back first.
    game->Advance(2.0);
    if (game->Find("MainScreen/OfflineProgress").ActiveSelf()) {
        Shot("offline-view");
        Expect("offline view");
        // The view has two collect buttons, and the bundle's is the one to tap while the bundle is
        // shown.
        const bool adsFree = game->Find("MainScreen/OfflineProgress/AdsFreeBundle").ActiveSelf();
        game->Tap(adsFree ? "MainScreen/OfflineProgress/AdsFreeBundle/CollectButton"
                          : "MainScreen/OfflineProgress/Buttons/CollectButton");
        game->Advance(3.0);
    }
    Expect("HUD");
    Shot("main-screen");
    // The restart button tapped next lies in this tab's content, so the tab has to be opened
    // first.
    game->Tap("MainScreen/BottomMenu/TabButtons/Vault");
    game->Advance(0.5);
    game->Tap("MainScreen/BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button");
    game->Advance(1.0);
    Expect("progress popup");
    Shot("progress-popup");
    // The game services' list over it, every achievement under way or unlocked.
    std::vector<Game::AchievementOverlayRow> rows;
    // rows.size() is read before the new row goes in, so it is that row's index: with a top level
    // of 5, rows 0, 1 and 2 get 5, 0 and 5.
    for (const auto& config : Service::Achievements::AchievementsControllerImpl::Table()) {
        rows.push_back(
            {"Achievements/" + std::string(config.Name), rows.size() % 2 == 0 ? config.MaxLevel : 0, config.MaxLevel});
    }
    UI::UIController::Instance->ShowAchievementsOverlay(rows, true);
    game->Advance(0.5);
    Expect("achievements");
    Shot("achievements");
    // The achievements lie over the progress popup, so it takes two steps back to reach the main
    // screen and its MoreButton.
    game->Back();
    game->Advance(0.5);
    game->Back();
    game->Advance(0.5);
    game->Tap("MainScreen/MoreButton");
    game->Advance(1.0);
    Expect("options");
    Shot("options");
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitScreenshotTest, testing::Values("de", "ko"));

// Repeats the whole walk for each number format within one booted game. Each round has to end on
// the Sparks tab with its popups closed, because the next round starts from there.
TEST_P(TextsFitTest, EveryTextOfTheBuiltScreensFitsItsBoxAtTheLargestValues) {
    for (const std::string_view format : {Game::Settings::SettingsController::NumberFormatDefault,
                                          Game::Settings::SettingsController::NumberFormatScientific,
                                          Game::Settings::SettingsController::NumberFormatCalculator,
                                          Game::Settings::SettingsController::NumberFormatIdleGame}) {
        const std::string in = " (" + std::string(format) + ")";
        // Set before time advances, so the counters are checked in the new format.
        Game::Settings::SettingsController::SetNumberFormat(format);
        game->Advance(0.5);
        Expect("HUD" + in);
        // Away for the longest absence the offline view reports in full.
        game->AppPause();
        // 30 days of 86400 seconds are 2592000 seconds. They pass between pause and resume, so the
        // game sees them as an absence and not as play.
        game->PassTime(30.0 * 86400.0);
        game->AppResume();
        game->Advance(3.0);
        Expect("offline view" + in);
        // With the ads-free bundle active during the absence the view offers its own collect button.
        const bool adsFree = game->Find("MainScreen/OfflineProgress/AdsFreeBundle").ActiveSelf();
        game->Tap(adsFree ? "MainScreen/OfflineProgress/AdsFreeBundle/CollectButton"
                          : "MainScreen/OfflineProgress/Buttons/CollectButton");
        game->Advance(3.0);
        Expect("sparks tab" + in);
        // Vault comes last because the restart button tapped after the loop is in that tab.
        for (const char* tab : {"Upgrades", "Boosts", "Vault"}) {
            game->Tap(std::string("MainScreen/BottomMenu/TabButtons/") + tab);
            game->Advance(0.5);
            Expect(tab + in);
        }
        game->Tap("MainScreen/BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button");
        game->Advance(1.0);
        Expect("restart tab" + in);
        // Each statistics view is closed again before the next button is tapped; the step back
        // after the loop closes the progress popup itself.
        for (const char* stats : {"CurrentRunStatsButton", "OverallStatsButton"}) {
            game->Tap(std::string("MainScreen/Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/") + stats);
            game->Advance(0.5);
            Expect(stats + in);
            game->Back();
            game->Advance(0.2);
        }
        game->Back();
        game->Advance(0.5);
        // The vault's other screens, opened as their tiles open them (a tile may sit outside the scrolled view).
        const std::vector<std::pair<const char*, void (UI::UIController::*)()>> screens{
            {"chapters", &UI::UIController::ShowChapters},
            {"enhancements", &UI::UIController::ShowPermanentUpgrades},
            {"skill collection", &UI::UIController::ShowSkillsPopupCollection},
        };
        // Each entry is a pointer to a member function, called on the controller's instance, so no
        // tile has to be scrolled into view.
        for (const auto& [name, open] : screens) {
            (UI::UIController::Instance->*open)();
            game->Advance(1.0);
            Expect(name + in);
            game->Back();
            game->Advance(0.5);
        }
        // The choice between two saves, their dates at the widest (both days and hours in two digits).
        UI::UIController::Instance->ShowGenericPopup(
            Service::Cloud::CloudControllerV2Impl::RestorePopupContent(1'798'761'599, 1'798'761'599));
        game->Advance(1.0);
        Expect("two saves" + in);
        // This popup is left through its button, while the screens before it are left with Back.
        game->Tap("MainScreen/GenericPopup/Panel/Buttons/Button");
        game->Advance(0.5);
        game->Tap("MainScreen/MoreButton");
        game->Advance(1.0);
        Expect("options" + in);
        game->Back();
        game->Advance(0.5);

        UI::UIController::Instance->ShowRewardCeremony(EveryReward(), nullptr, "");
        game->Advance(2.0);
        Expect("reward ceremony, locked" + in);
        // Held open, then revealed, then tapped through.
        game->Hold("MainScreen/Popups/RewardCeremony", 2.0);
        // Four looks one second apart catch the ceremony at different stages of its reveal.
        for (int step = 0; step < 4; ++step) {
            game->Advance(1.0);
            Expect("reward ceremony" + in);
        }
        // One tap sends the rewards flying to their counters; the ceremony closes when the last one lands.
        game->Tap("MainScreen/Popups/RewardCeremony");
        // Waits at most 20 * 0.5 = 10 seconds and stops as soon as the ceremony is gone, so a
        // stuck ceremony cannot hang the test.
        for (int wait = 0; wait < 20 && UI::UIController::Instance->HasRewardCeremony(); ++wait) {
            game->Advance(0.5);
        }
        // Fatal, unlike the failures from Expect: with the ceremony still open the taps that
        // follow would make no sense, so the remaining formats are given up too.
        ASSERT_FALSE(UI::UIController::Instance->HasRewardCeremony());
        Expect("after the ceremony" + in);
        // Back to the tab on which the next format's round begins.
        game->Tap("MainScreen/BottomMenu/TabButtons/Sparks");
        game->Advance(0.5);
    }
}

// Each language is a separate test with a fresh game; the four number formats share that game.
INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest, testing::Values("en", "de", "fr", "es", "pt", "ko"));

} // namespace
