/*
 * Covers upper-casing, loading of term tables and the choice of language at start. The loaded
 * table, the assets root and the preferences are shared static state, so tests point the root at a
 * folder, load, look up terms and then reset. Most tests read the real assets; those for malformed
 * tables write a small table of their own. The last tests follow the start order: a stored choice
 * wins, otherwise the device's locale decides, and codes outside the known list lead to English.
 */
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Storage/Preferences.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Platform::Localization;

// Gives each test the real assets root and undoes its changes afterwards, because the root and the
// loaded language would otherwise leak into the next test.
class LocalizationTest : public testing::Test {
protected:
    void SetUp() override { Platform::Resources::SetRoot(VELMORA_ASSETS_DIR); }
    void TearDown() override {
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        Localization::ResetForTests();
    }

    // An assets folder of its own holding one term table with the given text.
    static std::filesystem::path AssetsWithTable(const std::string& code, const std::string& text) {
        const std::filesystem::path root = TestOutput::Folder() / "LocalizationTest";
        std::filesystem::create_directories(root / "Languages");
        // The temporary stream is closed at the end of this statement, so the table is fully on
        // disk before the caller loads it. Truncating lets the same code be reused with a new
        // text.
        std::ofstream(root / "Languages" / ("lang-" + code + ".json"), std::ios::trunc) << text;
        return root;
    }
};

TEST_F(LocalizationTest, UpperCaseFollowsTheInvariantCulture) {
    struct Case {
        const char* text;
        const char* upper;
    };
    // "straße" grows by a letter, so the result cannot be made by replacing characters one for
    // one. Placeholders and tags are not spared: {PRICE} is already in capitals, but <b> becomes
    // <B>.
    const Case cases[] = {
        {"later", "LATER"},
        {"é à ñ ç ü ø", "É À Ñ Ç Ü Ø"},
        {"straße", "STRASSE"},
        {"istanbul", "ISTANBUL"}, // no Turkish dotted capital I
        {"приз", "ПРИЗ"},
        {"보상 x2", "보상 X2"}, // Hangul has no case
        {"{PRICE} <b>", "{PRICE} <B>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Localization::ToUpper(c.text), c.upper);
    }
}

TEST_F(LocalizationTest, LoadsTheEnglishTable) {
    ASSERT_TRUE(Localization::LoadLanguage("en"));
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    // The lookup returns null for an unknown term, so the assertion must stop the test before the
    // pointer is read.
    ASSERT_NE(Localization::Get("Main/ButtonOk"), nullptr);
    EXPECT_EQ(*Localization::Get("Main/ButtonOk"), "Ok");
    EXPECT_EQ(Localization::Get("Main/NoSuchTerm"), nullptr);
}

TEST_F(LocalizationTest, RefusedLoadsKeepTheCurrentTable) {
    ASSERT_TRUE(Localization::LoadLanguage("en"));
    // Codes that could name another file, codes of no table, and tables that are not objects of texts.
    const char* refusedCodes[] = {"", "e", "EN", "en_US", "en-", "../en", "en/../en", "lang-en", "zz"};
    for (const char* code : refusedCodes) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Localization::LoadLanguage(code));
        EXPECT_EQ(Localization::CurrentLanguage(), "en");
        EXPECT_NE(Localization::Get("Main/ButtonOk"), nullptr);
    }
    // An array, an object without its closing brace and a bare string: the first and last are
    // valid JSON but not an object.
    for (const char* text : {"[\"Main/ButtonOk\"]", "{\"Main/ButtonOk\": \"Ok\"", "\"Ok\""}) {
        SCOPED_TRACE(text);
        // The root now points at a folder without an English table, so the lookup below can
        // succeed only from the table already in memory.
        Platform::Resources::SetRoot(AssetsWithTable("xx", text));
        EXPECT_FALSE(Localization::LoadLanguage("xx"));
        EXPECT_EQ(Localization::CurrentLanguage(), "en");
        EXPECT_NE(Localization::Get("Main/ButtonOk"), nullptr);
    }
}

TEST_F(LocalizationTest, TermsThatAreNotTextsAreSkipped) {
    // A number or a nested object costs only its own term; the load succeeds and the text beside
    // them stays usable.
    Platform::Resources::SetRoot(
        AssetsWithTable("pt-BR", R"({"Main/ButtonOk": "Ok!", "Main/Count": 3, "Main/Nested": {"a": "b"}})"));
    ASSERT_TRUE(Localization::LoadLanguage("pt-BR"));
    EXPECT_EQ(Localization::CurrentLanguage(), "pt-BR");
    ASSERT_NE(Localization::Get("Main/ButtonOk"), nullptr);
    EXPECT_EQ(*Localization::Get("Main/ButtonOk"), "Ok!");
    EXPECT_EQ(Localization::Get("Main/Count"), nullptr);
    EXPECT_EQ(Localization::Get("Main/Nested"), nullptr);
}

} // namespace

namespace {

TEST(LocalizationLanguagesTest, StoredCodesOutsideTheListMeanTheDefault) {
    struct Case {
        const char* stored;
        const char* used;
    };
    // The match is exact: "pt-BR" gives English rather than "pt", although LoadLanguage itself
    // takes that code when a table for it exists.
    const Case cases[] = {
        {"en", "en"}, {"de", "de"}, {"fr", "fr"}, {"es", "es"},    {"pt", "pt"},    {"ko", "ko"},
        {"", "en"},   {"EN", "en"}, {"it", "en"}, {"pt-BR", "en"}, {"../ko", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Platform::Localization::KnownLanguageOrDefault(c.stored), c.used);
    }
}

TEST(LocalizationLanguagesTest, SwitchingToAnUnknownCodeLoadsTheDefaultTable) {
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    // SwitchLanguage returns true here because it reports the load of the default table, not
    // whether the code was known.
    ASSERT_TRUE(Platform::Localization::SwitchLanguage("xx-unknown"));
    EXPECT_EQ(Platform::Localization::CurrentLanguage(), "en");
    EXPECT_NE(Platform::Localization::Get("Main/ButtonOk"), nullptr);
    // There is no fixture in this suite, so the test must clear the loaded language itself.
    Platform::Localization::ResetForTests();
}

// The device's language picks the table at start; a language whose table is not shipped falls back to English.
TEST(LocalizationLanguagesTest, TheStartLanguageFollowsTheDeviceAndFallsBackToTheDefault) {
    struct Case {
        const char* deviceLocale;
        std::string_view deviceLanguage;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", "en"}, {"de_DE.UTF-8", "de"}, {"ko_KR.UTF-8", "ko"}, {"C", "en"}, {"xx_YY", "en"}};
    const char* saved = std::getenv("LANG");
    // Copied into a string because the later setenv calls may invalidate the pointer from getenv;
    // afterwards the pointer serves only to tell unset from empty.
    const std::string savedLang = saved != nullptr ? saved : "";
    const char* savedAll = std::getenv("LC_ALL");
    const std::string savedAllValue = savedAll != nullptr ? savedAll : "";
    // LC_ALL takes precedence over LANG in the usual locale lookup, so it must be gone for the
    // values set in the loop to count.
    unsetenv("LC_ALL");
    unsetenv("LANGUAGE");
    // No choice of the player's yet: the device decides.
    Platform::Preferences::DeleteKey(Localization::LanguagePreferenceKey);
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceLocale);
        setenv("LANG", c.deviceLocale, 1);
        EXPECT_EQ(Localization::DeviceLanguage(), c.deviceLanguage);
        // Forgets the language of the previous case, so a start that loads nothing cannot pass on
        // an old table.
        Localization::ResetForTests();
        ASSERT_TRUE(Localization::LoadStartLanguage());
        // Every language the game offers has its table.
        EXPECT_EQ(Localization::CurrentLanguage(), c.deviceLanguage);
        EXPECT_NE(Localization::Get("Main/ButtonOk"), nullptr);
    }
    Localization::ResetForTests();
    // An unset variable and an empty one are different states, so LANG is removed again if it was
    // not there before.
    if (saved != nullptr) {
        setenv("LANG", savedLang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
    if (savedAll != nullptr) {
        setenv("LC_ALL", savedAllValue.c_str(), 1);
    }
}

TEST(LocalizationLanguagesTest, AChosenLanguageIsKeptForTheNextStartAndAnUnknownStoredOneMeansTheDefault) {
    // Uses a preferences file in the test output folder, so the stored choices stay apart from any
    // others.
    Platform::Preferences::Open(TestOutput::Folder() / "prefs.json");
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    struct Case {
        const char* stored;
        std::string_view started;
    };
    for (const Case& c : {Case{"ko", "ko"}, Case{"pt", "pt"}, Case{"xx", "en"}, Case{"../../etc", "en"}}) {
        SCOPED_TRACE(c.stored);
        // Writes the preference directly, bypassing SwitchLanguage, to imitate a stored value that
        // the current list may not know, such as "xx".
        Platform::Preferences::SetString(Localization::LanguagePreferenceKey, c.stored);
        Localization::ResetForTests();
        ASSERT_TRUE(Localization::LoadStartLanguage());
        EXPECT_EQ(Localization::CurrentLanguage(), c.started);
    }
    ASSERT_TRUE(Localization::SwitchLanguage("fr"));
    EXPECT_EQ(Platform::Preferences::GetString(Localization::LanguagePreferenceKey, ""), "fr");
    // Clears the language in memory but not the preference, so "fr" after the next start can come
    // only from what SwitchLanguage stored.
    Localization::ResetForTests();
    ASSERT_TRUE(Localization::LoadStartLanguage());
    EXPECT_EQ(Localization::CurrentLanguage(), "fr");
    Localization::ResetForTests();
}

} // namespace
