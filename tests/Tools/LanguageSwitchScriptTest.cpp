/*
 * Runs the built velmora-sim as a child process on an emptied data folder with a play script, then
 * judges the run by two things it leaves: the JSON summary on its standard output and prefs.json
 * in the data folder. The summary shows that play went on, and the preferences show that the
 * language choice was stored. The exit status is checked before the output is parsed, and the
 * output before its values are read.
 */
#include "Tools/ChildProcess.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using Tools::ChildProcess;

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "language-switch.txt";
}

TEST(LanguageSwitchScriptTest, TheSimulatorSwitchesToGermanFromTheOptionsAndPlaysOn) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    const std::filesystem::path folder = TestOutput::Folder() / "LanguageSwitchScript" / "data";
    // A prefs.json from an earlier run could satisfy the language check by itself. A folder that
    // does not exist yet is no error for remove_all.
    std::filesystem::remove_all(folder);
    const ChildProcess::Result r = ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                                                     {"--script", Script().string(), "--data-dir", folder.string()},
                                                     {{"VELMORA_SAVE_KEY", "sim-lang-key-0123456789abcdefghi"},
                                                      {"VELMORA_SAVE_IV", "sim-lang-iv-0123"},
                                                      {"LANG", "en_US.UTF-8"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    // Played on after the switch: the first levels fell.
    const Platform::JsonValue* level = summary->Find("level");
    ASSERT_NE(level, nullptr);
    // A level that is not an integer counts as 0, which is below 2, so it fails here too.
    EXPECT_GE(level->AsInt64().value_or(0), 2) << r.out;

    // The choice is the player's: kept for the next start.
    std::ifstream in(folder / "prefs.json");
    // A file that cannot be opened leaves the text empty, which is not a JSON document, so the
    // assertion on prefs reports it.
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<Platform::JsonValue> prefs = Platform::JsonValue::Parse(text.str());
    ASSERT_TRUE(prefs.has_value() && prefs->IsObject()) << text.str();
    const Platform::JsonValue* language = prefs->Find(Platform::Localization::LanguagePreferenceKey);
    ASSERT_TRUE(language != nullptr && language->AsString() != nullptr) << text.str();
    EXPECT_EQ(*language->AsString(), "de");
}

} // namespace
