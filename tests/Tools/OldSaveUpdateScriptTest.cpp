/*
 * Puts a stored save into a fresh data folder, lets the simulator play a script on it, and checks
 * the JSON summary printed at the end. The expected numbers build on what the save already held,
 * so they show that it was carried over and not replaced by a new game.
 */
#include "Tools/ChildProcess.h"

#include "Platform/Json/JsonValue.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;

std::filesystem::path SourceRoot() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path();
}

// The save of version 61 among the ladder's fixtures, played from the time it was last saved.
TEST(OldSaveUpdateScriptTest, AnOldSaveShowsItsUpdatePopupsByTapsAndPlaysOn) {
    const std::filesystem::path script = SourceRoot() / "tools" / "velmora-sim" / "scripts" / "old-save-update.txt";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    const std::filesystem::path folder = TestOutput::Folder() / "OldSaveUpdateScript" / "data";
    std::filesystem::remove_all(folder);
    // copy_file does not create missing parent folders. It also refuses to overwrite an existing
    // target, which is why the folder is removed first.
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(SourceRoot() / "tests" / "Fixtures" / "Saves" / "v61-home.dat",
                               folder / "progress.dat_0");
    // The start time is handed over so that the absence since the save does not grow with the real
    // date. The key and IV have to be those the fixture was encrypted with.
    const ChildProcess::Result r = ChildProcess::Run(
        ChildProcess::BuiltProgram("velmora-sim"),
        {"--script", script.string(), "--data-dir", folder.string(), "--start-time", "1602592000"},
        {{"VELMORA_SAVE_KEY", "fixture-save-key-0123456789abcde"}, {"VELMORA_SAVE_IV", "fixture-save-iv-"}});
    ASSERT_EQ(r.status, 0) << r.err;

    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    // The lambda returns a value, so it cannot use ASSERT macros. A missing member is recorded as
    // a failure and gives -1, which also fails each comparison below.
    const auto number = [&](const char* member) {
        const Platform::JsonValue* value = summary->Find(member);
        EXPECT_TRUE(value != nullptr && value->IsNumber()) << member << " in " << r.out;
        return value != nullptr ? value->AsDouble().value_or(-1.0) : -1.0;
    };
    // 10 of the save, 50 for 0.22.2 and 100 for v0.23 (and whatever the minute of play found).
    EXPECT_GE(number("premium"), 160.0) << r.out;
    EXPECT_GT(number("level"), 40.0) << "the saved level 40 was broken and play went on: " << r.out;
    EXPECT_EQ(number("numAscensions"), 2.0) << r.out;
}

} // namespace
