#if defined(VELMORA_DEV_TOOLS)

#include "Tools/ChildProcess.h"

#include "Platform/Json/JsonValue.h"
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
           "developer-cheats.txt";
}

// The script names its picture under "SCREENS/"; it goes where the tests' pictures go.
std::filesystem::path ScriptWithScreens(const std::filesystem::path& folder) {
    std::ifstream in(Script());
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    const std::string screens = TestOutput::ScreenFile("").string();
    for (std::size_t at = script.find("SCREENS/"); at != std::string::npos; at = script.find("SCREENS/", at)) {
        script.replace(at, 8, screens);
        at += screens.size();
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / "developer-cheats.txt";
    std::ofstream(out) << script;
    return out;
}

TEST(DeveloperCheatsScriptTest, TheCheatsFromTheOptionsChangeTheRunAndOpenTheFieldEditor) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    const std::filesystem::path folder = TestOutput::Folder() / "DeveloperCheatsScript";
    std::filesystem::remove_all(folder);
    const ChildProcess::Result r = ChildProcess::Run(
        ChildProcess::BuiltProgram("velmora-sim"),
        {"--script", ScriptWithScreens(folder).string(), "--data-dir", (folder / "data").string()},
        {{"VELMORA_SAVE_KEY", "sim-cheat-key-0123456789abcdefgh"}, {"VELMORA_SAVE_IV", "sim-cheat-iv-012"}});
    ASSERT_EQ(r.status, 0) << r.err;

    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    const auto number = [&](const char* member) {
        const Platform::JsonValue* value = summary->Find(member);
        EXPECT_TRUE(value != nullptr && value->IsNumber()) << member << " in " << r.out;
        return value != nullptr ? value->AsDouble().value_or(-1.0) : -1.0;
    };
    EXPECT_GE(number("premium"), 100.0) << r.out;
    EXPECT_GE(number("maxLevel"), 100.0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(TestOutput::ScreenFile("developer-field-editor.png")));
}

} // namespace

#endif
