/*
 * Fixes the exact text that Format gives for money, damage, percentages, counts, durations, dates
 * and Roman numerals. Large numbers take their suffix from tables built from the number format and
 * the translated names, so a test picks the format with InitializePowers, or leaves it to the
 * stored setting, before asking for such a text. Those tables, like the settings, preferences and
 * language, are static state, so the fixture resets them around each test and points resources at
 * a small term table of its own. Many expectations stand in tables whose neighbouring rows lie on
 * either side of a limit.
 */
#include "Game/Format.h"

#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Storage/Preferences.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Game::Format;

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A small term table of our own, so that the expectations do not follow the shipped wording. "Num/TenTTP12" and
// "Num/TenTTP12S" are left out on purpose.
constexpr std::string_view TestTerms = R"({
    "Num/TenTTP6": "Million", "Num/TenTTP6S": "M",
    "Num/TenTTP9": "Billion", "Num/TenTTP9S": "B",
    "Num/TenTTP15": "Quadrillion", "Num/TenTTP15S": "Qa",
    "DailyPerks/PremiumPerkTickets": "Tickets", "DailyPerks/PremiumPerkTicketsShort": "Tix",
    "Main/Collect": "Collect {PRICE}"
})";

class FormatTest : public testing::Test {
protected:
    // The order matters: the language file must be on disk and the root set before LoadLanguage
    // reads it. Deleting the folder first removes the preferences of an earlier test, so no stored
    // number format leaks in. A failed load ends SetUp, and the test body is then skipped.
    void SetUp() override {
        root_ = TestOutput::Folder() / "FormatTest";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Languages");
        WriteTerms(TestTerms);
        Platform::Resources::SetRoot(root_);
        ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
        Platform::Preferences::ResetForTests();
        Platform::Preferences::Open(root_ / "prefs.json");
        Game::Settings::SettingsController::ResetForTests();
        Format::ResetForTests();
    }
    void TearDown() override {
        Format::ResetForTests();
        Game::Settings::SettingsController::ResetForTests();
        Platform::Preferences::ResetForTests();
        Platform::Localization::ResetForTests();
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    }

    // The stream is a temporary, so the file is closed and complete when the call returns. Opening
    // it truncates, so a second call replaces all terms.
    void WriteTerms(std::string_view json) const { std::ofstream(root_ / "Languages" / "lang-en.json") << json; }

    std::filesystem::path root_;
};

// The number formats as the options popup stores them.
struct MoneyCase {
    std::string_view format;
    double number;
    // The three flags ask for the full name instead of the short one, for no decimals, and for a
    // line break before the name. Rows with the first and last set show that idle, calc and
    // scientific ignore those two.
    bool longString;
    bool noDecimals;
    bool withLinebreak;
    std::string_view expected;
};

TEST_F(FormatTest, MoneyInEveryNumberFormat) {
    // Letter pairs go up one step per three powers of ten, counted from aa at 10^15. 4e90 is step
    // (90 - 15) / 3 = 25, so az; 10^93 is step 26, so ba. 2e305 falls in the group of 10^303, step
    // 96 = 3 * 26 + 18, which gives ds with a mantissa of 200. From 1e306 the cap text replaces
    // the suffix and 1e308 shows the mantissa 100; scientific is already capped at 3e305.
    const MoneyCase cases[] = {
        // Below ten million no format adds a suffix; ties round away from zero.
        {"default", 99.999, false, false, false, "100.00"},
        {"default", 100.0, false, false, false, "100"},
        {"default", 9999999.0, false, false, false, "9,999,999"},
        {"default", 5.5, false, true, false, "6"},
        {"default", 2.5, false, true, false, "3"},
        {"default", 0.125, false, false, false, "0.13"},
        {"default", 0.375, false, false, false, "0.38"},
        // 1.005 is stored a little below the tie, and the stored value is what rounds.
        {"default", 1.005, false, false, false, "1.00"},
        {"default", -5.5, false, false, false, "-5.50"},
        {"default", -0.001, false, false, false, "0.00"},
        {"default", -1e9, false, false, false, "-1,000,000,000.00"},
        {"idle", -1e9, false, false, false, "-1,000,000,000.00"},
        // "default": translated short names, and a blank or a line break before the long name.
        {"default", 12345678.0, false, false, false, "12.346M"},
        {"default", 12345678.0, false, false, true, "12.346\nM"},
        {"default", 12345678.0, true, false, false, "12.346 <smallcaps><size=60%>Million</size></smallcaps>"},
        {"default", 12345678.0, true, false, true, "12.346\n<smallcaps><size=60%>Million</size></smallcaps>"},
        {"default", 999999999.9996, false, false, false, "1,000.000M"},
        {"default", 1.5e15, false, false, false, "1.500Qa"},
        // A name missing from the table falls back to the letters, never to a bare mantissa.
        {"default", 2e12, false, false, false, "2.000T"},
        {"default", 2e12, true, false, false, "2.000 <smallcaps><size=60%>T</size></smallcaps>"},
        // From 10^93 letter pairs, joined directly in every format.
        {"default", 2.5e93, true, false, true, "2.500ba"},
        {"default", 3e171, false, false, false, "3.000ca"},
        {"default", 2e305, false, false, false, "200.000ds"},
        {"default", 1e306, false, false, false, "1.000? (CAP)"},
        {"default", 1e306, true, false, true, "1.000? (CAP)"},
        {"default", 1e308, false, false, false, "100.000? (CAP)"},
        {"idle", 1e7, false, false, false, "10.000M"},
        {"idle", 12345678.0, true, false, true, "12.346M"},
        {"idle", 2e9, false, false, false, "2.000B"},
        {"idle", 1e15, false, false, false, "1.000aa"},
        {"idle", 4e90, false, false, false, "4.000az"},
        {"idle", 2.5e93, false, false, false, "2.500ba"},
        {"idle", 1e306, false, false, false, "1.000? (CAP)"},
        {"calc", 12345678.0, false, false, false, "12.346<size=75%>E</size>6"},
        {"calc", 12345678.0, true, false, true, "12.346<size=75%>E</size>6"},
        {"calc", 2.5e93, false, false, false, "2.500ba"},
        {"calc", 1e306, false, false, false, "1.000? (CAP)"},
        {"scientific", 12345678.0, false, false, false, "1.235x10<sup>7</sup>"},
        {"scientific", 12345678.0, true, false, true, "1.235x10<sup>7</sup>"},
        {"scientific", 2.5e93, false, false, false, "2.500x10<sup>93</sup>"},
        {"scientific", 3e304, false, false, false, "3.000x10<sup>304</sup>"},
        {"scientific", 3e305, false, false, false, "3.000? (CAP)"},
        {"scientific", 1e308, false, false, false, "1.000? (CAP)"},
        // Values that are not finite never reach the power of ten.
        {"default", Infinity, false, false, false, "? (CAP)"},
        {"idle", -Infinity, false, false, false, "? (CAP)"},
        {"default", NaN, true, false, false, "? (CAP)"},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.number << " long=" << c.longString
                                        << " noDecimals=" << c.noDecimals << " linebreak=" << c.withLinebreak);
        // The tables are shared, so each row rebuilds them for its own format and does not depend
        // on the row before.
        Format::InitializePowers(c.format);
        EXPECT_EQ(Format::Money(c.number, c.longString, c.noDecimals, c.withLinebreak), c.expected);
    }
}

TEST_F(FormatTest, MoneyShorthands) {
    Format::InitializePowers("default");
    EXPECT_EQ(Format::LongMoney(12345678.0, true), "12.346\n<smallcaps><size=60%>Million</size></smallcaps>");
    EXPECT_EQ(Format::LongMoneyWithIcon(12345678.0),
              "<sprite name=credits>12.346 <smallcaps><size=60%>Million</size></smallcaps>");
    // Below the suffix limit there is no name to add, so asking for the long form changes nothing.
    EXPECT_EQ(Format::LongMoneyWithIcon(42.0), "<sprite name=credits>42.00");
    EXPECT_EQ(Format::EventMilestoneTargetNumValue(5.5), "6");
    EXPECT_EQ(Format::EventMilestoneTargetNumValue(2e9), "2.000B");
}

TEST_F(FormatTest, DamageAndSoulSparks) {
    struct Case {
        std::string_view format;
        double damage;
        bool noDecimals;
        std::string_view expected;
    };
    // Damage keeps two decimals below 1000, where Money stops at 100: 999.5 reads 999.50. Without
    // decimals it rounds to 1,000.
    const Case cases[] = {
        {"default", 999.5, false, "999.50"},
        {"default", 999.5, true, "1,000"},
        {"default", 1000.0, false, "1,000"},
        {"default", 9999999.4, false, "9,999,999"},
        // The short suffix without a divider, also in "default".
        {"default", 12345678.0, false, "12.346M"},
        {"idle", 1e15, true, "1.000aa"},
        {"calc", 12345678.0, false, "12.346<size=75%>E</size>6"},
        {"scientific", 12345678.0, false, "1.235x10<sup>7</sup>"},
        {"default", 1e306, false, "1.000? (CAP)"},
        {"default", -2500.5, false, "-2,500.50"},
        {"default", NaN, false, "? (CAP)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.damage << " noDecimals=" << c.noDecimals);
        Format::InitializePowers(c.format);
        EXPECT_EQ(Format::Damage(c.damage, c.noDecimals), c.expected);
    }

    Format::InitializePowers("default");
    EXPECT_EQ(Format::Soulballs(999.4), "999");
    EXPECT_EQ(Format::Soulballs(999.5), "1,000");
    EXPECT_EQ(Format::Soulballs(1500.5), "1,501");
    EXPECT_EQ(Format::Soulballs(2e9), "2.000B");
}

TEST_F(FormatTest, Percent) {
    struct Case {
        double number;
        int digits;
        std::string_view expected;
    };
    // The fraction is multiplied by 100 before it is rounded, so 0.125 becomes 12.5 and goes to
    // 12, and 0.375 becomes 37.5 and goes to 38; Money would take 2.5 to 3. Since the suffix limit
    // looks at the fraction, 999999.0 is still written out although the percentage is near 100
    // million, while 2e6 turns into 200.000M.
    const Case cases[] = {
        // No digits: halves go to the even neighbour.
        {0.125, 0, "12%"},
        {0.375, 0, "38%"},
        {0.625, 0, "62%"},
        {0.25, 1, "25.0%"},
        {0.5, 2, "50.00%"},
        {0.125, 2, "12.50%"},
        {-0.75, 0, "-75%"},
        {static_cast<double>(-0.99f), 0, "-99%"},
        {123.456, 0, "12,346%"},
        // The threshold tests the fraction before it is multiplied.
        {999999.0, 0, "99,999,900%"},
        {2e6, 0, "200.000M%"},
        {Infinity, 0, "? (CAP)%"},
    };
    Format::InitializePowers("default");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " digits=" << c.digits);
        EXPECT_EQ(Format::Percent(c.number, c.digits), c.expected);
    }
}

TEST_F(FormatTest, CountsAndPremiumTexts) {
    EXPECT_EQ(Format::Premium(0), "0");
    EXPECT_EQ(Format::Premium(999), "999");
    EXPECT_EQ(Format::Premium(1234567), "1,234,567");
    EXPECT_EQ(Format::Premium(-1234), "-1,234");
    // The lowest int64_t has no positive counterpart, so simply negating it before grouping the
    // digits would overflow.
    EXPECT_EQ(Format::Premium(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(Format::NumHits(std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615");
    EXPECT_EQ(Format::PremiumWithIcon(1500), "<sprite name=\"prism\">1,500");
    EXPECT_EQ(Format::SafePremiumWithIcon(3), "<sprite name=\"prism_effect\">3");
    EXPECT_EQ(Format::SkillFragmentsWithIcon(12), "<sprite name=\"skill_glow\">12");
    EXPECT_EQ(Format::PremiumPerkTicketWithIcon(3), "<sprite name=premium_ticket><smallcaps>3 Tickets</smallcaps>");
    EXPECT_EQ(Format::PremiumPerkTicketWithIconShort(1200), "<sprite name=premium_ticket>1,200 Tix");
}

TEST_F(FormatTest, Durations) {
    struct Case {
        float seconds;
        std::string_view time;
        std::string_view vague;
    };
    // From a minute on, two neighbouring units are shown, cut off and not rounded: 12300 is 3 *
    // 3600 + 25 * 60. 59.9996 takes the seconds branch, then rounds to 60.000, whose seconds part
    // is 00. 9.2e11f is stored as 920,000,004,096, because floats are 65,536 apart there; after
    // 10,648,148 days 16,896 seconds remain, which is 04h, whereas the number as written would
    // give 03h.
    const Case cases[] = {
        {5.0f, "05s", "<1m"},
        {59.0f, "59s", "<1m"},
        // The branch follows the raw value, the parts the value rounded to milliseconds.
        {59.9996f, "00s", "<1m"},
        // Negative values show their seconds part without a sign.
        {-1.0f, "01s", "<1m"},
        {60.0f, "01m 00s", "01m"},
        {425.0f, "07m 05s", "07m"},
        {3599.0f, "59m 59s", "59m"},
        {3600.0f, "01h 00m", "01h"},
        {12300.0f, "03h 25m", "03h"},
        {86399.0f, "23h 59m", "23h"},
        {86400.0f, "01d 00h", "01d"},
        {90000.0f, "01d 01h", "01d"},
        {8640000.0f, "100d 00h", "100d"},
        {9.2e11f, "10648148d 04h", "10648148d"},
        {1e12f, "Ages!", "Ages"},
        {-1e12f, "Ages!", "Ages"},
        {std::numeric_limits<float>::infinity(), "Ages!", "Ages"},
        {std::numeric_limits<float>::quiet_NaN(), "Ages!", "Ages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Format::Time(c.seconds), c.time);
        EXPECT_EQ(Format::VagueTime(c.seconds), c.vague);
    }

    EXPECT_EQ(Format::ShortTimeInSeconds(0.5f), "0.50s");
    EXPECT_EQ(Format::ShortTimeInSeconds(0.0f), "0.00s");
    EXPECT_EQ(Format::ShortTimeInSeconds(1234.5f), "1234.50s");
    // Unlike Time, this keeps the sign, and 1234.5 shows that it neither groups thousands nor
    // moves on to minutes.
    EXPECT_EQ(Format::ShortTimeInSeconds(-0.25f), "-0.25s");
}

// Sets the process's time zone for one test and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // Copied at once, because setenv may invalidate the pointer that getenv returned.
        if (const char* previous = std::getenv("TZ")) {
            previous_ = previous;
        }
        setenv("TZ", zone, 1);
        // Makes the C library read TZ anew; without it a later conversion to local time may keep
        // the old zone.
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_.has_value()) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // A TZ that was not set before is removed again, since an empty one would not be the
            // same state.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST_F(FormatTest, DateInTheDeviceTimeZone) {
    {
        const ScopedTimeZone utc("UTC0");
        EXPECT_EQ(Format::Date(0), "01/01/1970 00:00:00");
        EXPECT_EQ(Format::Date(1700000000), "11/14/2023 22:13:20");
    }
    {
        // Two hours east of UTC, in the POSIX form that needs no zone database.
        const ScopedTimeZone east("XYZ-2");
        // POSIX offsets say what to add to local time to reach UTC, so east is negative. 22:13:20
        // plus two hours passes midnight, which moves the date to the 15th.
        EXPECT_EQ(Format::Date(1700000000), "11/15/2023 00:13:20");
    }
}

TEST_F(FormatTest, RomanNumerals) {
    struct Case {
        int value;
        std::string_view expected;
    };
    // 1994 is M + CM + XC + IV. Above 3999 the M simply repeats, and zero or less gives an empty
    // text.
    const Case cases[] = {{1, "I"},       {4, "IV"},           {49, "XLIX"}, {1994, "MCMXCIV"},
                          {4000, "MMMM"}, {3999, "MMMCMXCIX"}, {0, ""},      {-5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Format::RomanNumeral(c.value), c.expected);
    }
}

TEST_F(FormatTest, OrderOfMagnitudeCategory) {
    // Zero is a real category, given for 0.5, so values without a magnitude get the lowest int
    // instead.
    constexpr int Lowest = std::numeric_limits<int>::min();
    Format::InitializePowers("default");
    // The default format counts in steps of three, so 1.2e7 belongs to 6; scientific below uses
    // the exact power, 7.
    EXPECT_EQ(Format::GetOrderOfMagnitudeCategory(12345678.0), 6);
    EXPECT_EQ(Format::GetOrderOfMagnitudeCategory(1e15), 15);
    EXPECT_EQ(Format::GetOrderOfMagnitudeCategory(0.5), 0);
    for (const double number : {0.0, -5.0, Infinity, NaN}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Format::GetOrderOfMagnitudeCategory(number), Lowest);
    }
    Format::InitializePowers("scientific");
    EXPECT_EQ(Format::GetOrderOfMagnitudeCategory(12345678.0), 7);
}

TEST_F(FormatTest, TablesFollowTheSettingAndTheLanguage) {
    // Without an override the stored setting decides; a name that is none of the four counts as "default".
    Game::Settings::SettingsController::SetNumberFormat("idle");
    Format::InitializePowers();
    EXPECT_EQ(Format::CurrentNumberFormat(), "idle");
    EXPECT_EQ(Format::Money(2e12), "2.000T");
    // The argument wins over the stored setting, which is still idle here.
    Format::InitializePowers("bogus");
    EXPECT_EQ(Format::CurrentNumberFormat(), "default");
    EXPECT_EQ(Format::Money(12345678.0), "12.346M");

    // A text made after a language change takes the new names once the tables are rebuilt.
    WriteTerms(R"({"Num/TenTTP6": "Millionen", "Num/TenTTP6S": "Mio"})");
    ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
    // The tables hold the names they were built with, so loading a language alone does not change
    // the text.
    EXPECT_EQ(Format::Money(12345678.0), "12.346M");
    Format::InitializePowers("default");
    EXPECT_EQ(Format::Money(12345678.0), "12.346Mio");
    EXPECT_EQ(Format::Money(12345678.0, true), "12.346 <smallcaps><size=60%>Millionen</size></smallcaps>");
}

TEST_F(FormatTest, FirstUseBuildsTheTablesFromTheSetting) {
    Game::Settings::SettingsController::SetNumberFormat("scientific");
    // No InitializePowers call comes first; the reset in SetUp left no tables, so Money itself has
    // to build them from the stored setting.
    EXPECT_EQ(Format::Money(12345678.0), "1.235x10<sup>7</sup>");
    EXPECT_EQ(Format::CurrentNumberFormat(), "scientific");
}

TEST_F(FormatTest, InitializeMakesLocaPricesUseMoney) {
    // Until Initialize hooks Money in, the price is a bare number. Calling it twice must give the
    // same result as once. The true flag gives upper case, and 1234.5 is past 100, so it has no
    // decimals and rounds up to 1,235.
    EXPECT_EQ(Library::Loca::GetWithMoney("Main/Collect", 12345678.0, false), "Collect 12345678");
    Format::Initialize();
    Format::Initialize();
    EXPECT_EQ(Library::Loca::GetWithMoney("Main/Collect", 12345678.0, false), "Collect 12.346M");
    EXPECT_EQ(Library::Loca::GetWithMoney("Main/Collect", 1234.5, true), "COLLECT 1,235");
}

} // namespace
