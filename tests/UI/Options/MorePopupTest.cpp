/*
 * Boots the whole game through a harness, opens the options popup from the main screen and checks
 * its rows, overlays and pictures. A test reaches widgets by path or through the popup's
 * accessors, changes them, and then reads the result from the settings classes, the stored
 * preferences, the service journal or rendered pixels. Widgets on the screen are tapped; those
 * further down the list are driven through their toggle or button directly. Closing, reopening or
 * changing the language can replace the popup, so it and its rows are looked up again after such
 * steps.
 */
#include "Harness/GameHarness.h"

#include "AppController.h"
#include "Game/ActiveBoost.h"
#include "Game/Audio/AudioSettings.h"
#include "Game/BoostType.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Settings/SettingsController.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Sprite.h"
#include "Platform/Ui/Toggle.h"
#include "Service/Notifications/NotificationSettings.h"
#include "UI/Options/MorePopupOverlays.h"
#include "UI/Options/MorePopupRows.h"
#include "UI/Options/MorePopupV2.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/ScreenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UI::Options::MorePopupV2;

// Ends in a slash, so a path relative to the popup's panel can be appended as it is.
const std::string Popup = "MainScreen/Popups/MorePopup/Panel/";

// The game on its main screen; prepare runs on the first boot's state, which the second boot loads.
class MorePopupGame : public Harness::GameHarness {
public:
    // An empty prepare, as in game({}), skips the second boot, and the popup then shows a fresh
    // player's defaults. Either way the popup is open when the constructor returns, so a test can
    // call Options() at once.
    explicit MorePopupGame(const std::function<void(Game::GameState&, Game::Persistence::MetaState&)>& prepare)
        : GameHarness("MorePopup", false) {
        // Has to be set before Boot(), since the taps below need the main screen that the boot
        // builds.
        UseMainScreen = true;
        Boot();
        if (prepare) {
            prepare(State(), *Game::Persistence::MetaState::Instance);
            // Prepared changes go through a restart, so the rows are built from state that was
            // saved and loaded rather than from values poked into a running game.
            Restart();
        }
        Advance(1.0);
        Tap("MainScreen/MoreButton");
        Advance(0.5);
    }
    // Looks the popup up on each call, so it gives the current one after a reopening. It throws
    // instead of returning null, which ends the test with a message before a missing popup can be
    // dereferenced.
    MorePopupV2& Options() {
        MorePopupV2* popup = MorePopupV2::Current();
        if (popup == nullptr) {
            throw std::runtime_error("no options popup");
        }
        return *popup;
    }
    bool Has(const std::string& row) {
        const auto& rows = Options().RowNames();
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
};

TEST(MorePopupRowsTest, TheRowsFollowWhatIsUnlocked) {
    struct Case {
        const char* name;
        bool nimbraControls;
        bool autoMergeChapter;
        bool adsFreeBundle;
    };
    // The third case buys the controls alone, which shows that their rows do not depend on the
    // chapter or the bundle, and that the two locks do not open with them.
    for (const Case& c : {Case{"fresh", false, false, false}, Case{"everything unlocked", true, true, true},
                          Case{"controls only", true, false, false}}) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is fine here because the constructor runs the lambda before it
        // returns.
        MorePopupGame game([&c](Game::GameState& state, Game::Persistence::MetaState& meta) {
            if (c.nimbraControls) {
                meta.Enhancements["pNCU"] = 1;
            }
            if (c.autoMergeChapter) {
                meta.RewardedChapters.push_back(1);
            }
            if (c.adsFreeBundle) {
                state.ActiveBoosts.push_back({Game::BoostType::AdsFreeBoosts5d, Game::ActiveBoost::NeverEnds});
            }
        });
        MorePopupV2& options = game.Options();
        // The fixed rows, always there, in order.
        const auto& rows = options.RowNames();
        // A row that is not in the list gets the index rows.size(), past every real one, so an
        // order check says something only about rows that exist.
        const auto at = [&rows](const std::string& row) {
            return std::find(rows.begin(), rows.end(), row) - rows.begin();
        };
        ASSERT_TRUE(game.Has("TellAFriend") && game.Has("Language") && game.Has("Privacy") &&
                    game.Has("CloudSyncView"));
        EXPECT_LT(at("TellAFriend"), at("Language"));
        EXPECT_LT(at("More/SettingsVisuals"), at("More/SettingsEnergy"));
        EXPECT_LT(at("More/SettingsEnergy"), at("More/SettingsMisc"));
        EXPECT_LT(at("NumberFormat"), at("Privacy"));
        // The convenience controls' rows only once they are bought; the visuals heading follows the gameplay rows
        // directly without them.
        EXPECT_EQ(game.Has("NimbraControls/Title"), c.nimbraControls);
        EXPECT_EQ(game.Has("SkillPickMode"), c.nimbraControls);
        // The notification switches follow the gameplay rows, the master switch first.
        EXPECT_EQ(at("More/SettingsNotifications"), at("opt.showadoffers") + 1);
        EXPECT_EQ(at("notif.ison") + 1, at("notif.reminders"));
        EXPECT_EQ(at("notif.reminders") + 1, at("notif.boosts"));
        if (!c.nimbraControls) {
            EXPECT_EQ(at("More/SettingsVisuals"), at("notif.boosts") + 1);
        }
        // The two locked rows: locked while what they need is missing, their toggle then unusable.
        UI::Options::SettingView* autoMerge = options.Setting("opt.automerge");
        UI::Options::SettingView* adOffers = options.Setting("opt.showadoffers");
        ASSERT_TRUE(autoMerge != nullptr && adOffers != nullptr);
        EXPECT_EQ(autoMerge->IsLocked(), !c.autoMergeChapter);
        EXPECT_EQ(adOffers->IsLocked(), !c.adsFreeBundle);
        EXPECT_EQ(adOffers->Toggle()->IsInteractable(), c.adsFreeBundle);
        // Video offers come until the bundle runs, so the locked switch shows on; with the bundle it shows the
        // player's choice (off at first).
        EXPECT_EQ(adOffers->Toggle()->IsOn(), !c.adsFreeBundle);
    }
}

TEST(MorePopupRowsTest, EachActionRowShowsItsPictureLeftOfItsLabel) {
    MorePopupGame game({});
    struct Case {
        const char* row;
        const char* icon;
    };
    // Three of the rows, ResetHintPanels, Help and Privacy, share one picture, so the icon name
    // does not identify a row.
    for (const Case& c :
         {Case{"TellAFriend", "options_share"}, Case{"Language", "options_language"},
          Case{"NumberFormat", "options_number_format"}, Case{"ResetHintPanels", "options_help"},
          Case{"Help", "options_help"}, Case{"Changelog", "options_changelog"}, Case{"Feedback", "options_feedback"},
          Case{"About", "options_about"}, Case{"Privacy", "options_help"}}) {
        SCOPED_TRACE(c.row);
        const Platform::GameObject& icon = game.Find(Popup + "Views/Rows/" + c.row + "/Icon");
        const auto* image = icon.GetComponent<Platform::Ui::Image>();
        ASSERT_TRUE(image != nullptr && image->sprite != nullptr);
        EXPECT_EQ(image->sprite->name, c.icon);
        const Platform::Ui::UiRect label = game.Find(Popup + "Views/Rows/" + c.row + "/Label")
                                               .GetComponent<Platform::Ui::RectTransform>()
                                               ->WorldBounds();
        // The icon's right edge may touch the label's left edge but not pass it.
        EXPECT_LE(icon.GetComponent<Platform::Ui::RectTransform>()->WorldBounds().XMax(), label.x);
    }

    // Drawn: the share picture's teal disc and the globe's blue, where no white stroke of theirs crosses.
    Platform::Ui::Canvas& canvas = *AppController::Instance->MainCanvas();
    // The canvas takes the picture's size first, and the short advance lets the layout follow. The
    // icon boxes are read after that, so they match the pixels that were drawn.
    canvas.SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    game.Advance(0.1);
    const ScreenPicture picture = ScreenPicture::Of(canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("options-icons.png");
    struct Probe {
        const char* row;
        // From the picture's centre, in its own 128 units (y down, as drawn).
        Platform::Vec2 offset;
        Platform::Color color;
    };
    for (const Probe& p : {Probe{"TellAFriend", {0.0f, 36.0f}, {51, 158, 158, 255}},
                           Probe{"Language", {-24.0f, -24.0f}, {82, 140, 250, 255}}}) {
        SCOPED_TRACE(p.row);
        const Platform::Ui::UiRect box = game.Find(Popup + "Views/Rows/" + p.row + "/Icon")
                                             .GetComponent<Platform::Ui::RectTransform>()
                                             ->WorldBounds();
        // Offsets are given in 128 units across the icon, whatever its size on screen. For an icon
        // 64 wide the scale is 0.5, so the share probe's 36 becomes 18 below the centre.
        const float scale = box.width / 128.0f;
        // World y grows upwards while the offsets grow downwards, hence the minus: Language's -24
        // lands above the centre.
        const uint8_t* pixel = picture.At({box.Center().x + p.offset.x * scale, box.Center().y - p.offset.y * scale});
        // Twelve levels of room per channel allow for scaling and blending while still telling the
        // two colours apart.
        EXPECT_NEAR(pixel[0], p.color.r, 12);
        EXPECT_NEAR(pixel[1], p.color.g, 12);
        EXPECT_NEAR(pixel[2], p.color.b, 12);
    }
}

TEST(MorePopupRowsTest, ASwitchStoresItsSettingAndTheDefaultsShowAsTheyAre) {
    MorePopupGame game({});
    MorePopupV2& options = game.Options();
    struct Case {
        const char* key;
        bool shown;
    };
    // This loop only reads the toggles. Two of the defaults are on, so a row that simply showed
    // off for a missing preference would fail here.
    for (const Case& c :
         {Case{"opt.lightmode", false}, Case{"opt.backgroundGlow", true}, Case{"opt.unicolorExplosions", false},
          Case{"opt.animateCredits", false}, Case{"opt.noflashes", false}, Case{"opt.batterySaver", false},
          Case{"opt.lowfps", false}, Case{"opt.keepscreenon", true}}) {
        UI::Options::SettingView* row = options.Setting(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->Toggle()->IsOn(), c.shown) << c.key;
    }
    // Further down the list than the screen reaches without scrolling: the toggle as a tap turns it.
    options.Setting("opt.batterySaver")->Toggle()->SetIsOn(true);
    // The switch is checked twice: through the settings class that the game asks, and as the raw
    // stored integer, where the fallback 0 would give a missing write away.
    EXPECT_TRUE(Game::Settings::SettingsController::IsOn("opt.batterySaver"));
    EXPECT_EQ(Platform::Preferences::GetInt("opt.batterySaver", 0), 1);
}

TEST(MorePopupRowsTest, TheNotificationSwitchesFollowTheMasterSwitchWhichAsksForThePermission) {
    using Service::Notifications::NotificationSettings;
    MorePopupGame game({});
    // Finds the row anew at each use, so no pointer is kept across reopen(), which replaces the
    // popup. Like Options(), it throws when there is nothing to return.
    const auto row = [&game](std::string_view key) {
        UI::Options::SettingView* view = game.Options().Setting(key);
        if (view == nullptr) {
            throw std::runtime_error("no row " + std::string(key));
        }
        return view;
    };
    // Looks at the toggle objects, not at their rows: with the master switch off the rows stay in
    // the list and lose just their toggles.
    const auto togglesShown = [&row] {
        return row("notif.reminders")->Toggle()->GetGameObject().ActiveSelf() &&
               row("notif.boosts")->Toggle()->GetGameObject().ActiveSelf();
    };
    // Closes the popup and opens it again, so the rows are built anew from what is stored. The
    // advances give the closing and the opening time to finish before the next lookup.
    const auto reopen = [&game] {
        game.Tap(Popup + "CloseButton");
        game.Advance(0.2);
        game.Tap("MainScreen/MoreButton");
        game.Advance(0.5);
    };
    // Counts over the whole life of the game, not since the last check, so the expected numbers
    // below add up: 0, then 1, then 2.
    const auto requests = [&game] {
        return game.Services.Journal.Count("Notifications.RequestNotificationPermission");
    };

    // Nothing stored: all three read as on, as the reminders take them; building the rows applies the master
    // switch once.
    for (const char* key : {"notif.ison", "notif.reminders", "notif.boosts"}) {
        EXPECT_TRUE(row(key)->Toggle()->IsOn()) << key;
    }
    // Showing a default does not store it for the reminders, while the master switch is written as
    // 1 when the rows are built. The fallback 0 in the next check makes sure the 1 was really
    // stored.
    EXPECT_FALSE(Platform::Preferences::HasKey("notif.reminders"));
    EXPECT_EQ(Platform::Preferences::GetInt("notif.ison", 0), 1);
    EXPECT_TRUE(togglesShown());
    // The permission is there: nothing to ask.
    EXPECT_EQ(requests(), 0);

    // Turning one kind off must leave the other alone and must not touch the master switch, so the
    // reminders are read back as well.
    row("notif.boosts")->Toggle()->SetIsOn(false);
    EXPECT_FALSE(NotificationSettings::GetBoosts());
    EXPECT_TRUE(NotificationSettings::GetReminders());
    row("notif.ison")->Toggle()->SetIsOn(false);
    EXPECT_FALSE(NotificationSettings::GetIsOn());
    EXPECT_FALSE(togglesShown());
    EXPECT_TRUE(row("notif.reminders")->GetGameObject().ActiveSelf());

    // Without the permission, a master switch turned on asks for it, once per turn; off asks nothing.
    game.Services.NotificationService.Permission = false;
    // The master switch was stored as off before the permission was taken away, so building the
    // rows now applies "off", and the request count stays at 0.
    reopen();
    EXPECT_FALSE(row("notif.ison")->Toggle()->IsOn());
    EXPECT_FALSE(row("notif.boosts")->Toggle()->IsOn());
    EXPECT_FALSE(togglesShown());
    EXPECT_EQ(requests(), 0);
    row("notif.ison")->Toggle()->SetIsOn(true);
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(NotificationSettings::GetIsOn());
    EXPECT_TRUE(togglesShown());
    // An options popup opened with the switch on asks again while the permission is still missing.
    reopen();
    EXPECT_EQ(requests(), 2);
    // The fallback is 1, so only a stored 0 passes: the player's choice for boosts has outlived
    // the master switch going off and on and both reopenings.
    EXPECT_EQ(Platform::Preferences::GetInt("notif.boosts", 1), 0);
}

TEST(MorePopupRowsTest, HintPanelsResetAndTheNumberFormatIsChosenFromItsPicker) {
    MorePopupGame game({});
    // Every key is set first, so that the reset has something to remove and the HasKey checks
    // after it cannot pass on an empty store.
    for (const std::string_view key : UI::PaginatedHelpViewKeys::All) {
        Platform::Preferences::SetInt(key, 1);
    }
    // Rows further down than the screen reaches without scrolling: their buttons as a tap presses them.
    const auto press = [&game](const std::string& row) {
        game.Find(Popup + "Views/Rows/" + row + "/Button").GetComponent<Platform::Ui::Button>()->onClick.Invoke();
    };
    press("ResetHintPanels");
    for (const std::string_view key : UI::PaginatedHelpViewKeys::All) {
        EXPECT_FALSE(Platform::Preferences::HasKey(key)) << key;
    }
    press("NumberFormat");
    game.Advance(0.2);
    // The picker lies over the list within the screen, so a real tap reaches it, unlike the row
    // buttons above.
    game.Tap(Popup + "NumberFormatOverlay/Toggles/scientific/Toggle");
    EXPECT_EQ(Game::Settings::SettingsController::GetNumberFormat(), "scientific");
    // Both samples are taken while "scientific" is the chosen format, yet they differ from each
    // other, so Sample goes by its argument and not by the setting.
    EXPECT_EQ(UI::Options::NumberFormatOverlay::Sample("default"), "131.342Q");
    EXPECT_EQ(UI::Options::NumberFormatOverlay::Sample("idle"), "131.342aa");
}

TEST(MorePopupRowsTest, TheVolumeSlidersSetTheMixerAtOnceAndAreSavedAtAnAppPauseAndWhenTheOptionsClose) {
    MorePopupGame game({});
    UI::Options::AudioSettingsView* audio =
        game.Find(Popup + "Views/Rows/AudioSettingsView").GetComponent<UI::Options::AudioSettingsView>();
    ASSERT_NE(audio, nullptr);
    // With nothing stored the music starts at 0.8. The values set below differ from it, so finding
    // them in the store proves a write.
    EXPECT_FLOAT_EQ(audio->MusicSlider()->Value(), 0.8f);
    // The window minimised with the options open: what the sliders show is kept, should the game go now.
    audio->MusicSlider()->SetValue(0.5f);
    // The popup stays open here, so this write can come only from the pause and not from closing
    // the options.
    game.AppPause();
    game.Advance(0.1);
    EXPECT_NE(Platform::Preferences::GetString(Game::Audio::AudioSettingsController::PreferenceKey, "")
                  .find("\"MusicVolume\":0.5"),
              std::string::npos);
    game.AppResume();
    game.Advance(0.1);
    audio->MusicSlider()->SetValue(0.25f);
    // Zero is worth its own check: a muted volume has to be stored as a value, found below as 0.0,
    // and not left out as if it were unset.
    audio->EffectsSlider()->SetValue(0.0f);
    // Read before the popup closes: a moved slider reaches the live settings at once, and the tap
    // on the close button is needed only for the stored copy.
    EXPECT_FLOAT_EQ(Game::Audio::AudioSettingsController::Instance().Settings().MusicVolume, 0.25f);
    EXPECT_EQ(UI::Options::AudioSettingsView::VolumeText(0.25f), "25 %");
    game.Tap(Popup + "CloseButton");
    game.Advance(0.2);
    const std::string stored =
        Platform::Preferences::GetString(Game::Audio::AudioSettingsController::PreferenceKey, "");
    // 0.5, 0.25 and 0.0 are exact as floats, so the stored text holds them without rounding digits
    // and a plain text search finds them.
    EXPECT_NE(stored.find("\"MusicVolume\":0.25"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"SfxVolume\":0.0"), std::string::npos) << stored;
}

TEST(MorePopupRowsTest, ASwitchShowsItsKnobLeftWhenOffAndRightWhenOn) {
    MorePopupGame game({});
    // A switch row on the screen as the options open.
    Platform::Ui::Canvas& canvas = *AppController::Instance->MainCanvas();
    canvas.SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    // Off comes first because the switch starts on when nothing is stored, so both passes really
    // turn it.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        UI::Options::SettingView* setting = game.Options().Setting("notif.boosts");
        ASSERT_NE(setting, nullptr);
        setting->Toggle()->SetIsOn(on);
        game.Advance(0.1);
        // The popup may have laid its rows out again.
        setting = game.Options().Setting("notif.boosts");
        const ScreenPicture picture = ScreenPicture::Of(canvas);
        ASSERT_FALSE(picture.Empty());
        picture.Save(std::string("options-switch-") + (on ? "on" : "off") + ".png");
        const Platform::Ui::UiRect box =
            Platform::Ui::RectTransform::Of(setting->Toggle()->GetGameObject()).WorldBounds();
        // The pixels can be read only where the picture has some, so the switch must lie within
        // its height of 1920 without any scrolling.
        ASSERT_GT(box.y, 0.0f);
        ASSERT_LT(box.YMax(), 1920.0f);
        // The two probes sit in the middle of each half at mid height. For a switch 100 wide at x
        // = 40 they are at x = 65 and x = 115.
        const uint8_t* left = picture.At({box.x + box.width * 0.25f, box.Center().y});
        const uint8_t* right = picture.At({box.x + box.width * 0.75f, box.Center().y});
        // The light knob on the side the switch points to, the dark track on the other.
        const uint8_t* knob = on ? right : left;
        const uint8_t* track = on ? left : right;
        // The three channels are summed, with 765 as the most possible. The gap between 360 and
        // 400 keeps a middling grey from counting as either knob or track.
        EXPECT_GT(knob[0] + knob[1] + knob[2], 400);
        EXPECT_LT(track[0] + track[1] + track[2], 360);
        if (on) {
            // Brightness alone would also accept a white knob, so green has to lead red by more
            // than 60 levels when the switch is on.
            EXPECT_GT(knob[1], knob[0] + 60) << "green when on";
        }
    }
}

TEST(MorePopupRowsTest, TheSkillPickRowShowsThePictureOfTheChosenMode) {
    // The SkillPickMode row is in the list only with this enhancement, so it has to be there
    // before the popup is built.
    MorePopupGame game([](Game::GameState&, Game::Persistence::MetaState& meta) { meta.Enhancements["pNCU"] = 1; });
    auto* row = game.Find(Popup + "Views/Rows/SkillPickMode").GetComponent<UI::Options::MorePopupCyclingOptionsView>();
    ASSERT_NE(row, nullptr);
    auto* next = game.Find(Popup + "Views/Rows/SkillPickMode/Next").GetComponent<Platform::Ui::Button>();
    ASSERT_NE(next, nullptr);
    // There are three modes and four checks: each pass looks first and presses Next afterwards, so
    // the repeated default at the end shows that the third press wraps round to the start.
    for (const char* sprite : {"skill_pick_default", "skill_pick_fast", "skill_pick_random", "skill_pick_default"}) {
        SCOPED_TRACE(sprite);
        // Fetched again in each pass, so a row that swaps its image object instead of the sprite
        // is still checked on the one it shows now.
        const Platform::Ui::Image* picture = row->OptionImage();
        ASSERT_TRUE(picture != nullptr && picture->GetGameObject().ActiveSelf() && picture->sprite != nullptr);
        EXPECT_EQ(picture->sprite->name, sprite);
        next->onClick.Invoke();
        game.Advance(0.1);
    }
}

TEST(MorePopupRowsTest, ChoosingALanguageReopensTheOptionsWithThePickerInThatLanguage) {
    MorePopupGame game({});
    game.Tap(Popup + "Views/Rows/Language/Button");
    game.Advance(0.2);
    UI::Options::LanguageOverlay* picker = game.Options().Languages();
    ASSERT_NE(picker, nullptr);
    // Each language must have its toggle before one is chosen, and a missing one is named by its
    // code in the failure.
    for (const char* code : {"lang-en", "lang-de", "lang-fr", "lang-es", "lang-pt", "lang-ko"}) {
        ASSERT_NE(picker->ToggleOf(code), nullptr) << code;
    }
    EXPECT_TRUE(picker->ToggleOf("lang-en")->IsOn());
    // Kept for its address alone. Choosing a language replaces the popup, so this pointer must not
    // be dereferenced after the tap below.
    MorePopupV2* before = &game.Options();
    game.Tap(Popup + "LanguageOverlay/Toggles/lang-ko/Toggle");
    game.Advance(0.2);
    EXPECT_EQ(Platform::Localization::CurrentLanguage(), "ko");
    MorePopupV2& reopened = game.Options();
    EXPECT_NE(&reopened, before);
    // Nobody tapped the Language row in the new popup, so the reopening itself has to bring the
    // picker back.
    EXPECT_TRUE(reopened.Languages()->GetGameObject().ActiveSelf());
    // The title in Korean shows that the popup's own texts were built in the new language, not
    // just that the language setting changed.
    EXPECT_EQ(reopened.Title()->Text(), "<smallcaps>옵션</smallcaps>");
    EXPECT_TRUE(reopened.Languages()->ToggleOf("lang-ko")->IsOn());
}

} // namespace
