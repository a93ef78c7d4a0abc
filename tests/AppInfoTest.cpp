/*
 * Pins the constants that identify the build and checks how announcement JSON is handled: when an
 * update is offered, how a record is read, and how its texts are cut and stripped. Announcement
 * builds a record for both platforms in which only the Android build number varies. Shapes it
 * cannot produce are written out by hand in the tests.
 */
#include "AppInfo.h"
#include "AppVersionRemoteConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The values other builds, saves and store products rely on.
TEST(AppInfoTest, BuildIdentity) {
    // The offer cases below are written around this number, with 1796 as this build and 1797 as
    // the next, so raising it means moving them too.
    EXPECT_EQ(AppInfo::InternalVersion, 1796);
    EXPECT_EQ(AppInfo::VersionString, "0.23.1");
    EXPECT_EQ(AppInfo::SavegameVersion, 63);
    EXPECT_EQ(AppInfo::MapFormatVersion, 0);
    EXPECT_EQ(AppInfo::Platform, "ANDROID");
    EXPECT_EQ(AppInfo::PackageName, "com.velmora.game");
    EXPECT_TRUE(AppInfo::FeedbackUrl.starts_with("mailto:"));
}

// The argument is pasted in without quotes, so a case can pass a fraction or an oversized number,
// or bring its own quotes to make the value a JSON string.
std::string Announcement(const std::string& androidVersion) {
    return R"({"iOS":{"CurrentVersion":1,"CurrentVersionString":"0.1","AdditionalText":"","Force":false},)"
           R"("Android":{"CurrentVersion":)" +
           androidVersion + R"(,"CurrentVersionString":"0.23.2","AdditionalText":"Bug fixes","Force":true}})";
}

TEST(AppInfoTest, UpdateIsOfferedOnlyForANewerBuildOfThisPlatform) {
    struct Case {
        const char* name;
        std::string text;
        bool offer;
    };
    // An offer needs a whole number that fits an int and is above this build: 1797.0 counts as
    // 1797, while 1797.5 is refused and not rounded. Input that cannot be read means no offer. The
    // last case only adds MaxTextBytes spaces to a text that is otherwise offered, so its length
    // alone decides.
    const Case cases[] = {
        {"this build", Announcement("1796"), false},
        {"next build", Announcement("1797"), true},
        {"older build", Announcement("1700"), false},
        {"whole number written with a fraction", Announcement("1797.0"), true},
        {"fractional build number", Announcement("1797.5"), false},
        {"build number beyond int", Announcement("99999999999"), false},
        {"build number as a string", Announcement("\"1797\""), false},
        {"only the other platform", R"({"iOS":{"CurrentVersion":9999}})", false},
        {"this platform not an object", R"({"Android":1797})", false},
        {"this platform without a build number", R"({"Android":{"CurrentVersionString":"9.9"}})", false},
        {"not an object", "[1797]", false},
        {"not JSON", "{\"Android\":{\"CurrentVersion\":1797}", false},
        {"empty", "", false},
        {"too long", Announcement("1797") + std::string(AppVersionRemoteConfig::MaxTextBytes, ' '), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppVersionRemoteConfig::ShouldOfferUpdate(c.text), c.offer);
    }
}

TEST(AppInfoTest, AnnouncementRecordIsRead) {
    const auto config = AppVersionRemoteConfig::Parse(Announcement("1797"));
    ASSERT_TRUE(config.has_value());
    ASSERT_TRUE(config->Android.has_value());
    EXPECT_EQ(config->Android->CurrentVersion, 1797);
    EXPECT_EQ(config->Android->CurrentVersionString, "0.23.2");
    EXPECT_EQ(config->Android->AdditionalText, "Bug fixes");
    EXPECT_TRUE(config->Android->Force);
    ASSERT_TRUE(config->iOS.has_value());
    EXPECT_EQ(config->iOS->CurrentVersion, 1);
}

// The texts come from outside and end up in a popup: capped, without control characters, UTF-8 kept whole.
TEST(AppInfoTest, AnnouncedTextsAreTamed) {
    const std::string longVersion(100, '9');
    // The accented letter takes two bytes in UTF-8, so this text is one byte over the cap and the
    // cap falls in the middle of the letter. The whole letter must go, which leaves
    // MaxAdditionalTextBytes - 1 bytes.
    const std::string accentedTail = std::string(PlatformVersionConfig::MaxAdditionalTextBytes - 1, 'a') + "é";
    const std::string text = R"({"Android":{"CurrentVersion":1797,"CurrentVersionString":")" + longVersion +
                             R"(","AdditionalText":")" + accentedTail + R"("}})";
    const auto config = AppVersionRemoteConfig::Parse(text);
    ASSERT_TRUE(config && config->Android);
    EXPECT_EQ(config->Android->CurrentVersionString, std::string(PlatformVersionConfig::MaxVersionStringBytes, '9'));
    EXPECT_EQ(config->Android->AdditionalText, std::string(PlatformVersionConfig::MaxAdditionalTextBytes - 1, 'a'));

    // The bell, the carriage return and the escape character are dropped, while the line feed
    // stays. Only the control character of the escape sequence goes, so its printable rest, [2J,
    // remains.
    const auto controls = AppVersionRemoteConfig::Parse(
        R"({"Android":{"CurrentVersion":1797,"AdditionalText":"New\u0007 levels\r\n<b>now</b>\u001b[2J"}})");
    ASSERT_TRUE(controls && controls->Android);
    // Tags stay as they are: the popup shows these texts as plain text.
    EXPECT_EQ(controls->Android->AdditionalText, "New levels\n<b>now</b>[2J");
}

} // namespace
