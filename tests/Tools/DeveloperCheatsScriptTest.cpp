/*
 * Built only with the developer tools, this test runs the cheat script in velmora-sim on an empty
 * folder and judges the run from outside. It reads the JSON summary the program prints for the
 * premium and level reached, then looks for the screenshot of the field editor.
 */
#if defined(VELMORA_DEV_TOOLS)

#include "Tools/ChildProcess.h"
#include "Tools/SimScripts.h"

#include "Platform/Json/JsonValue.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;
using Tools::SimScript;
using Tools::SimScriptWithScreens;

TEST(DeveloperCheatsScriptTest, TheCheatsFromTheOptionsChangeTheRunAndOpenTheFieldEditor) {
    ASSERT_TRUE(std::filesystem::exists(SimScript("developer-cheats.txt"))) << SimScript("developer-cheats.txt");
    const std::filesystem::path folder = TestOutput::Folder() / "DeveloperCheatsScript";
    // Clears the data of an earlier run, so the values checked below can't come from an old save.
    std::filesystem::remove_all(folder);
    const ChildProcess::Result r = ChildProcess::Run(
        ChildProcess::BuiltProgram("velmora-sim"),
        {"--script", SimScriptWithScreens("developer-cheats.txt", folder).string(), "--data-dir",
         (folder / "data").string()},
        {{"VELMORA_SAVE_KEY", "sim-cheat-key-0123456789abcdefgh"}, {"VELMORA_SAVE_IV", "sim-cheat-iv-012"}});
    ASSERT_EQ(r.status, 0) << r.err;

    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    // A missing member is reported here and also gives -1, which fails the comparison with 100
    // instead of dereferencing null.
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
