/*
 * Checks that preferences survive a save and reopen, keep one type per key and cope with damaged
 * files or failed writes. The store is shared by the whole process: it is opened explicitly or on
 * first access, changed in memory and written to disk by Save. Resetting it drops what is in
 * memory, so whatever is read after the next open must come from the file. A captured log lets the
 * cases tell silent success from a reported warning or error.
 */
#include "Platform/Storage/Preferences.h"

#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Platform::Preferences;
using Platform::Log::LogType;

namespace {

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        Preferences::ResetForTests();
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        Platform::Log::SetSinkForTests(
            [this](LogType type, std::string_view text) { logged_.emplace_back(type, std::string(text)); });
    }
    void TearDown() override {
        Preferences::ResetForTests();
        Platform::Log::SetSinkForTests({});
        Platform::SetAtomicWriteFaultForTests({});
    }

    std::filesystem::path File() const { return folder_ / "prefs.json"; }
    // ASSERT_TRUE works here because the function returns void; on failure it leaves only this
    // helper, and the case goes on.
    void WriteFile(std::string_view bytes) const { ASSERT_TRUE(Platform::WriteFileAtomically(File(), bytes)); }
    std::string ReadFile(const std::filesystem::path& path) const {
        std::string bytes;
        EXPECT_TRUE(Platform::ReadWholeFile(path, bytes));
        return bytes;
    }
    // Looks only at the kind of entry, so cases don't depend on the wording of messages.
    bool Logged(LogType type) const {
        for (const auto& entry : logged_) {
            if (entry.first == type) {
                return true;
            }
        }
        return false;
    }

    ScratchFolder folder_{"PreferencesTest"};
    std::vector<std::pair<LogType, std::string>> logged_;
};

TEST_F(PreferencesTest, ValuesSurviveSaveAndReopen) {
    Preferences::Open(File());
    Preferences::SetInt("opt.lightmode", 1);
    // The two ends of the int range, to show that neither is clamped or wrapped on the way through
    // the file.
    Preferences::SetInt("lowest", INT_MIN);
    Preferences::SetInt("highest", INT_MAX);
    Preferences::SetString("IABTCF_PurposeConsents", "0110101");
    // Quotes, a backslash, a newline and non-ASCII bytes all have to pass through JSON escaping
    // and come back the same.
    Preferences::SetString("quoted", "a \"b\" \\ c\nd \xED\x95\x9C");
    Preferences::SetString("empty", "");
    Preferences::SetInt("opt.lightmode", 0); // overwritten before the save
    ASSERT_TRUE(Preferences::Save());

    Preferences::ResetForTests();
    Preferences::Open(File());
    // The fallback 7 differs from each stored number, so a lost key could not pass for a saved
    // one.
    EXPECT_EQ(Preferences::GetInt("opt.lightmode", 7), 0);
    EXPECT_EQ(Preferences::GetInt("lowest", 7), INT_MIN);
    EXPECT_EQ(Preferences::GetInt("highest", 7), INT_MAX);
    EXPECT_EQ(Preferences::GetString("IABTCF_PurposeConsents", "-"), "0110101");
    EXPECT_EQ(Preferences::GetString("quoted", "-"), "a \"b\" \\ c\nd \xED\x95\x9C");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    EXPECT_EQ(Preferences::GetString("empty", "-"), "");
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PreferencesTest, KeysHoldOneTypeAndCanBeDeleted) {
    Preferences::Open(File());
    Preferences::SetInt("count", 3);
    Preferences::SetString("name", "x");
    // Asking for the wrong type gives the caller's default, with no conversion: the number 3 does
    // not come back as text.
    EXPECT_EQ(Preferences::GetString("count", "default"), "default");
    EXPECT_EQ(Preferences::GetInt("name", -1), -1);
    // Setting replaces the type along with the value, so the old number is gone as well.
    Preferences::SetString("count", "now text");
    EXPECT_EQ(Preferences::GetInt("count", -1), -1);
    EXPECT_EQ(Preferences::GetString("count", ""), "now text");

    Preferences::DeleteKey("count");
    // Deleting a key that was never set does nothing.
    Preferences::DeleteKey("never there");
    EXPECT_FALSE(Preferences::HasKey("count"));
    EXPECT_TRUE(Preferences::HasKey("name"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("name"));
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(ReadFile(File()), "{}");
}

TEST_F(PreferencesTest, FirstAccessOpensTheFileInTheDataFolder) {
    WriteFile(R"({"hint.speedup": 1})");
    // Must come before the first access, since that is when the store picks its file; no case code
    // calls Open here.
    Platform::DataFolder::Set(folder_.Path());
    EXPECT_EQ(Preferences::GetInt("hint.speedup", 0), 1);
    Preferences::SetInt("hint.speedup", 2);
    ASSERT_TRUE(Preferences::Save());
    Platform::DataFolder::ResetForTests();
    EXPECT_NE(ReadFile(File()).find("\"hint.speedup\": 2"), std::string::npos);
}

// A damaged file is kept aside for inspection, the game goes on with no preferences, and the next save writes a
// fresh file.
TEST_F(PreferencesTest, DamagedFileIsLoggedAndMovedAside) {
    // Covers broken JSON, a cut-off object, valid JSON whose top level is not an object, and a
    // byte that is not valid UTF-8.
    const std::string damaged[] = {
        "not json", R"({"a": 1)", "[1, 2]", "\"text\"", std::string("{\"a\": \"\xFF\"}"), "",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        // Starts each pass with an empty folder; the counts of names below would otherwise include
        // files set aside earlier.
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        logged_.clear();
        Preferences::ResetForTests();
        WriteFile(bytes);

        Preferences::Open(File());
        EXPECT_TRUE(Logged(LogType::Error));
        EXPECT_FALSE(Preferences::HasKey("a"));
        const std::set<std::string> names = folder_.Names();
        // The damaged file has been moved and not copied, and opening alone creates no
        // replacement.
        ASSERT_EQ(names.size(), 1u);
        const std::string aside = *names.begin();
        EXPECT_EQ(aside.rfind("prefs.json.unreadable-", 0), 0u) << aside;
        EXPECT_EQ(ReadFile(folder_ / aside), bytes);

        Preferences::SetInt("b", 5);
        ASSERT_TRUE(Preferences::Save());
        // The file set aside plus the newly saved one.
        EXPECT_EQ(folder_.Names().size(), 2u);
    }
}

TEST_F(PreferencesTest, SecondDamagedFileDoesNotReplaceTheFirstOneSetAside) {
    for (const char* bytes : {"first damage", "second damage"}) {
        Preferences::ResetForTests();
        WriteFile(bytes);
        Preferences::Open(File());
    }
    std::set<std::string> contents;
    // Names of files set aside vary from run to run, so the comparison goes by contents.
    for (const std::string& name : folder_.Names()) {
        contents.insert(ReadFile(folder_ / name));
    }
    EXPECT_EQ(contents, (std::set<std::string>{"first damage", "second damage"}));
}

TEST_F(PreferencesTest, EntriesOfOtherTypesAreDroppedAndTheRestKept) {
    // 99999999999 is beyond INT_MAX and 1.5 has a fraction, so neither can be held as an int,
    // while 2.0 is a whole number and is read as 2.
    WriteFile(R"({"int": 4, "fraction": 1.5, "big": 99999999999, "flag": true, "list": [], "text": "t",
                 "whole": 2.0})");
    Preferences::Open(File());
    EXPECT_EQ(Preferences::GetInt("int", 0), 4);
    EXPECT_EQ(Preferences::GetString("text", ""), "t");
    EXPECT_EQ(Preferences::GetInt("whole", 0), 2);
    for (const char* dropped : {"fraction", "big", "flag", "list"}) {
        EXPECT_FALSE(Preferences::HasKey(dropped)) << dropped;
    }
    EXPECT_TRUE(Logged(LogType::Warning));
    // Unusable entries don't make the whole file damaged: it stays under its own name.
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"prefs.json"}));
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    WriteFile(R"({"a": 1})");
    Preferences::Open(File());
    Preferences::SetInt("a", 2);
    // Fails whichever step is asked about first, so the write never gets as far as replacing the
    // file.
    Platform::SetAtomicWriteFaultForTests([](Platform::AtomicWriteStep) { return true; });
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(Logged(LogType::Error));
    EXPECT_EQ(ReadFile(File()), R"({"a": 1})");
    EXPECT_EQ(Preferences::GetInt("a", 0), 2); // still in memory for a later save
}

} // namespace
