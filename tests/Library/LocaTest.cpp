/*
 * Checks term lookup and the text variants built on it against the real English language data. The
 * fixture loads the language before each test and resets both the localization and the money
 * formatter afterwards, because both are global state that would leak into the next test.
 */
#include "Library/Loca.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/Resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Library::Loca;

class LocaTest : public testing::Test {
protected:
    void SetUp() override {
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        // A fatal failure here skips the test body, while TearDown still runs.
        ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
    }
    void TearDown() override {
        Loca::SetMoneyFormatter(nullptr);
        Platform::Localization::ResetForTests();
    }
};

TEST_F(LocaTest, MissingTerm) {
    // The plain lookup tells a missing term apart with nullopt, but the derived forms fall back to
    // empty text, so small caps still yields its bare tags.
    for (const char* term : {"Main/NoSuchTerm", "", "Ok", "main/buttonok"}) {
        SCOPED_TRACE(term);
        EXPECT_EQ(Loca::Get(term), std::nullopt);
        EXPECT_EQ(Loca::GetUpper(term), "");
        EXPECT_EQ(Loca::GetSmallCaps(term), "<smallcaps></smallcaps>");
        EXPECT_EQ(Loca::GetWithMoney(term, 5.0, false), "");
        EXPECT_EQ(Loca::GetWithMoney(term, 5.0, true), "");
    }
}

TEST_F(LocaTest, PresentTerm) {
    EXPECT_EQ(Loca::Get("Main/ButtonLater"), "Later");
    EXPECT_EQ(Loca::GetUpper("Main/ButtonLater"), "LATER");
    EXPECT_EQ(Loca::GetSmallCaps("Main/ButtonLater"), "<smallcaps>Later</smallcaps>");
    // Placeholders other than the price are left for the caller.
    EXPECT_EQ(Loca::Get("Popups/AppUpdateFloater/PopupBody"), "Version {VERSION} is ready to install.\n{ADD}");
}

TEST_F(LocaTest, PriceIsFormattedAfterUpperCasing) {
    EXPECT_EQ(Loca::GetWithMoney("Main/Collect", 1234.4, false), "Collect 1234");
    // 1e20 is beyond the 64-bit integer range, so the default price text has to print it without
    // going through such an integer.
    EXPECT_EQ(Loca::GetWithMoney("Main/Collect", 1e20, true), "COLLECT 100000000000000000000");
    // A term without the placeholder is returned as it is.
    EXPECT_EQ(Loca::GetWithMoney("Main/ButtonLater", 3.0, true), "LATER");

    // 1500 / 1000 is cut to 1, giving "1.5k". The k stays lower case in the result, which shows
    // that the term is upper-cased before the price goes in.
    Loca::SetMoneyFormatter([](double money) { return std::to_string(static_cast<int>(money / 1000)) + ".5k"; });
    EXPECT_EQ(Loca::GetWithMoney("Main/Collect", 1500.0, true), "COLLECT 1.5k");
}

} // namespace
