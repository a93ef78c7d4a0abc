/*
 * Checks how settings are read, cached, stored and turned into a target frame rate, using a
 * preferences file in a test folder. The fixture starts each test with an empty folder and a reset
 * controller and event bus, since all of these are reached through static calls and would
 * otherwise carry values over. An on/off setting goes from the preferences into the controller's
 * cache at its first read, and Set updates both. A test that writes such a preference directly
 * must therefore reset the controller before the new value shows.
 */
#include "Game/Settings/SettingsController.h"

#include "EventBus.h"
#include "Game/Settings/SettingsKey.h"
#include "Platform/Device/Display.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/Preferences.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Game::Settings::SettingsController;
using Game::Settings::SettingsKey;

class SettingsControllerTest : public testing::Test {
protected:
    // The folder has the same path for each test, so it is wiped first to keep an earlier
    // prefs.json from supplying values. It must exist before the preferences are opened on a file
    // inside it, and the controller is reset so that its cache starts empty.
    void SetUp() override {
        folder_ = TestOutput::Folder() / "SettingsControllerTest";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Platform::Preferences::ResetForTests();
        Platform::Preferences::Open(PrefsFile());
        SettingsController::ResetForTests();
        EventBus::ResetForTests();
    }
    void TearDown() override {
        // The faked rates and the target frame rate belong to the process, not to the fixture, so
        // they are put back here for whichever test runs next.
        Platform::Display::OverrideRefreshRatesForTests(std::nullopt);
        Platform::Display::SetTargetFrameRate(60);
        SettingsController::ResetForTests();
        Platform::Preferences::ResetForTests();
        EventBus::ResetForTests();
    }

    std::filesystem::path PrefsFile() const { return folder_ / "prefs.json"; }

    std::filesystem::path folder_;
};

TEST_F(SettingsControllerTest, FreshInstallDefaults) {
    struct Case {
        std::string_view key;
        bool on;
    };
    // Nothing has been stored at this point, so each expected value is the default for its key. A
    // key the controller has no default for reads as off, as the last row shows.
    const Case cases[] = {
        {SettingsKey::LightMode, false},
        {SettingsKey::BatterySaver, false},
        {SettingsKey::LowFps, false},
        {SettingsKey::KeepScreenOn, true},
        {SettingsKey::AnimateCredits, false},
        {SettingsKey::NoFlashes, false},
        {SettingsKey::AutoMerge, false},
        {SettingsKey::ShowAdOffers, false},
        {SettingsKey::BackgroundGlow, true},
        {SettingsKey::UnicolorExplosions, false},
        // The notification settings treat a missing "notif.ison" as on; read through here it is off.
        {SettingsKey::NotificationsOn, false},
        {SettingsKey::NotificationsReminders, false},
        {SettingsKey::NotificationsBoosts, false},
        {SettingsKey::REQUEST, false},
        {SettingsKey::HasSeenHoldDownSpeedButtonHint, false},
        {SettingsKey::HasSeenWelcomeToEventsPopup, false},
        {SettingsKey::HasSeenFirstCollisionCounterEventPopup, false},
        {SettingsKey::HasSeenFirstEventHint, false},
        {SettingsKey::ComfortBallsVisible, true},
        {SettingsKey::ComfortUpgradesVisible, true},
        {"no.such.key", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SettingsController::IsOn(c.key), c.on);
    }
}

TEST_F(SettingsControllerTest, StoredValuesOtherThanOneReadAsOff) {
    struct Case {
        std::string_view key;
        int stored;
        bool on;
    };
    // Only a stored 1 means on. The rows with 0, 2 and -1 use keys that default to on, so reading
    // them as off shows that a stored value replaces the default even when it is not a plain 0 or
    // 1.
    const Case cases[] = {
        {SettingsKey::LightMode, 1, true},           {SettingsKey::KeepScreenOn, 0, false},
        {SettingsKey::KeepScreenOn, 2, false},       {SettingsKey::BackgroundGlow, -1, false},
        {SettingsKey::ComfortBallsVisible, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // KeepScreenOn appears twice. Without this reset the second row would be answered from the
        // value cached by the first, and the newly stored number would not be read.
        SettingsController::ResetForTests();
        Platform::Preferences::SetInt(c.key, c.stored);
        EXPECT_EQ(SettingsController::IsOn(c.key), c.on);
    }
}

TEST_F(SettingsControllerTest, FirstReadIsCachedAndSetWritesThrough) {
    // This read puts the default, on, into the cache; the direct write below relies on that having
    // happened first.
    EXPECT_TRUE(SettingsController::IsOn(SettingsKey::KeepScreenOn));
    // Code that bypasses Set is not seen once the key is cached.
    Platform::Preferences::SetInt(SettingsKey::KeepScreenOn, 0);
    EXPECT_TRUE(SettingsController::IsOn(SettingsKey::KeepScreenOn));

    SettingsController::Set(SettingsKey::KeepScreenOn, false);
    SettingsController::Set(SettingsKey::HasSeenHoldDownSpeedButtonHint, true);
    SettingsController::Set(SettingsKey::NotificationsOn, 1);
    EXPECT_FALSE(SettingsController::IsOn(SettingsKey::KeepScreenOn));
    EXPECT_TRUE(SettingsController::IsOn(SettingsKey::HasSeenHoldDownSpeedButtonHint));
    EXPECT_TRUE(SettingsController::IsOn(SettingsKey::NotificationsOn));

    // The values are on disk: a new run that reopens the file sees them.
    Platform::Preferences::ResetForTests();
    Platform::Preferences::Open(PrefsFile());
    // Reopening the file is not enough: a controller that kept its cache would answer from memory
    // and the checks below would prove nothing about the file.
    SettingsController::ResetForTests();
    // The default for this key is on, so off can only have come from the stored value.
    EXPECT_FALSE(SettingsController::IsOn(SettingsKey::KeepScreenOn));
    EXPECT_TRUE(SettingsController::IsOn(SettingsKey::HasSeenHoldDownSpeedButtonHint));
    // The fallback of -5 tells a missing key apart from a stored one, and shows that true is
    // stored as the integer 1.
    EXPECT_EQ(Platform::Preferences::GetInt(SettingsKey::HasSeenHoldDownSpeedButtonHint, -5), 1);
}

TEST_F(SettingsControllerTest, NumberFormat) {
    int changes = 0;
    // The handler refers to a local variable, so it must not be fired after this test returns;
    // TearDown resets the event bus.
    EventBus::OnNumberFormatChanged.Add(&changes, [&changes] { ++changes; });

    EXPECT_EQ(SettingsController::GetNumberFormat(), "default");
    for (std::string_view format : {"scientific", "calc", "idle", "default"}) {
        SettingsController::SetNumberFormat(format);
        EXPECT_EQ(SettingsController::GetNumberFormat(), format);
    }
    // Starting from "default", each of the four calls changes the format, which gives one event
    // per call.
    EXPECT_EQ(changes, 4);

    std::vector<Platform::Log::LogType> logged;
    Platform::Log::SetSinkForTests(
        [&logged](Platform::Log::LogType type, std::string_view) { logged.push_back(type); });
    SettingsController::SetNumberFormat("engineering");
    // The sink writes to the local vector, so it is removed straight after the one call under
    // test.
    Platform::Log::SetSinkForTests({});
    // A rejected format logs exactly one warning, raises no event and leaves the current format in
    // place.
    EXPECT_EQ(logged, std::vector<Platform::Log::LogType>{Platform::Log::LogType::Warning});
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(SettingsController::GetNumberFormat(), "default");

    // A stored text outside the four formats, from an older or tampered file, reads as the default.
    Platform::Preferences::SetString(SettingsKey::NumberFormat, "fancy");
    EXPECT_EQ(SettingsController::GetNumberFormat(), "default");
}

TEST_F(SettingsControllerTest, CheckFps) {
    struct Case {
        const char* name;
        double current;
        std::vector<double> listed;
        bool lowFps;
        int target;
    };
    // The target is the largest of the current and listed rates, halved under LowFps and rounded
    // with ties going to the even number: 61 / 2 = 30.5 gives 30, while 63 / 2 = 31.5 gives 32.
    // The fractional rate is about 59.94, so it gives 60, or 29.97 and then 30 when halved. With
    // no known rate 60 is assumed before halving, and a lone 1 Hz mode also ends at 60.
    const Case cases[] = {
        {"highest listed rate", 60.0, {60.0, 120.0}, false, 120},
        {"highest listed rate halved", 60.0, {60.0, 120.0}, true, 60},
        {"a mode faster than every listed one", 144.0, {60.0}, false, 144},
        {"fractional rate", 60000.0 / 1001.0, {60000.0 / 1001.0}, false, 60},
        {"fractional rate halved", 60000.0 / 1001.0, {60000.0 / 1001.0}, true, 30},
        {"half rounds to even, down", 61.0, {}, true, 30},
        {"half rounds to even, up", 63.0, {}, true, 32},
        {"no rate known", 0.0, {}, false, 60},
        {"no rate known, halved", 0.0, {}, true, 30},
        {"only a 1 Hz mode", 1.0, {1.0}, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsController::Set(SettingsKey::LowFps, c.lowFps);
        Platform::Display::OverrideRefreshRatesForTests(Platform::Display::RefreshRateInfo{c.current, c.listed});
        // No row expects 1, so a CheckFps that set nothing would fail instead of passing on the
        // target left by the row before. It comes after Set, so the rate checked below is the work
        // of CheckFps itself.
        Platform::Display::SetTargetFrameRate(1);
        SettingsController::CheckFps();
        EXPECT_EQ(Platform::Display::TargetFrameRate(), c.target);
    }
}

} // namespace
