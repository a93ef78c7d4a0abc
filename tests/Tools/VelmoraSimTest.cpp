#include "Tools/ChildProcess.h"

#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Tools::ChildProcess;

const std::filesystem::path& Sim() {
    static const std::filesystem::path path = ChildProcess::BuiltProgram("velmora-sim");
    return path;
}

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / "VelmoraSim" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(VelmoraSimTest, RunsGameTimeHeadlessAndPrintsOneJsonSummary) {
    ASSERT_TRUE(std::filesystem::exists(Sim())) << Sim();
    struct Case {
        std::vector<std::string> seconds;
        int64_t steps;
        double gameTime;
    };
    const Case cases[] = {
        {{"--seconds", "10"}, 500, 10.0},
        {{"--seconds", "10.05"}, 502, 10.05},
        {{"--seconds", "0"}, 0, 0.0},
        {{}, 0, 0.0},
    };
    const std::filesystem::path folder = FreshFolder("Runs") / "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds.empty() ? std::string("no --seconds") : c.seconds.back());
        std::vector<std::string> args = c.seconds;
        args.insert(args.end(), {"--data-dir", folder.string()});
        // No display at all: the simulator must not need one.
        const ChildProcess::Result r = ChildProcess::Run(
            Sim(), args,
            {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        std::string error;
        const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
        ASSERT_TRUE(summary.has_value()) << error << ": " << r.out;
        ASSERT_TRUE(summary->IsObject());
        const Platform::JsonValue* steps = summary->Find("steps");
        const Platform::JsonValue* gameTime = summary->Find("gameTime");
        ASSERT_NE(steps, nullptr);
        ASSERT_NE(gameTime, nullptr);
        EXPECT_EQ(steps->AsInt64(), c.steps);
        EXPECT_EQ(gameTime->AsDouble(), c.gameTime);
        EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
    }
}

TEST(VelmoraSimTest, BadCommandLinesFailWithAMessageAndNoSummary) {
    const std::filesystem::path file = FreshFolder("Errors") / "a-file";
    std::filesystem::create_directories(file.parent_path());
    { std::ofstream(file) << "x"; }
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"--seconds", "ten"}, 2, "velmora-sim: --seconds needs a number of seconds, got 'ten'"},
        {{"--seconds", "-3"}, 2, "between 0 and"},
        {{"--seconds"}, 2, "velmora-sim: missing value for --seconds"},
        {{"--turbo"}, 2, "velmora-sim: unknown option '--turbo'"},
        {{"--seconds", "1", "--data-dir", file.string()}, 1, "velmora-sim: the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const ChildProcess::Result r = ChildProcess::Run(Sim(), c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

} // namespace
