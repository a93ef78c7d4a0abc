#include "Tools/ChildProcess.h"

#include "Platform/Json/JsonValue.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;

// The play script kept with the simulator: the road of a new run to its first ascension and past it.
std::filesystem::path MainRoadScript() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "main-road.txt";
}

TEST(MainRoadScriptTest, TheSimulatorPlaysTheMainRoadToOneAscensionAndBooksTheLastAbsence) {
    ASSERT_TRUE(std::filesystem::exists(MainRoadScript())) << MainRoadScript();
    const std::filesystem::path folder = TestOutput::Folder() / "MainRoadScript" / "data";
    std::filesystem::remove_all(folder);
    const ChildProcess::Result r = ChildProcess::Run(
        ChildProcess::BuiltProgram("velmora-sim"),
        {"--script", MainRoadScript().string(), "--data-dir", folder.string()},
        {{"VELMORA_SAVE_KEY", "sim-road-key-0123456789abcdefghi"}, {"VELMORA_SAVE_IV", "sim-road-iv-0123"}});
    ASSERT_EQ(r.status, 0) << r.err;

    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    const auto number = [&](const char* member) {
        const Platform::JsonValue* value = summary->Find(member);
        EXPECT_TRUE(value != nullptr && value->IsNumber()) << member << " in " << r.out;
        return value != nullptr ? value->AsDouble().value_or(-1.0) : -1.0;
    };
    EXPECT_EQ(number("numAscensions"), 1.0) << r.out;
    // The next run was played on: its first spark bought, then hours away cleared many levels and paid for them.
    EXPECT_GT(number("level"), 10.0) << r.out;
    // The highest level of the home game is kept across the ascension: it is at least the first run's last level.
    EXPECT_GT(number("maxLevel"), 50.0) << r.out;
    EXPECT_GT(number("money"), 1000.0) << r.out;
    const Platform::JsonValue* sparks = summary->Find("sparks");
    ASSERT_TRUE(sparks != nullptr && sparks->IsArray() && sparks->Size() == 6u) << r.out;
    EXPECT_EQ(sparks->Items()[0].AsInt64().value_or(0), 2) << r.out;
    for (std::size_t level = 1; level < 6; ++level) {
        EXPECT_EQ(sparks->Items()[level].AsInt64().value_or(-1), 0) << "the ascension took merge level " << level;
    }
}

} // namespace
