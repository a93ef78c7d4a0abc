#include "Tools/ChildProcess.h"

#include "Platform/Storage/AtomicFile.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Tools::ChildProcess;

// The device time every pinned run starts at, and so the seed of its new game.
constexpr const char* StartTime = "1700000000";

std::filesystem::path SourceRoot() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path();
}

// A new game started at a fixed device time plays the same run on every machine and every build: the summary
// velmora-sim prints is compared whole with the one kept beside this test. A difference is a change of what the
// game does; record a new summary only for a change meant to alter play.
TEST(FixedRunSummaryTest, AFixedStartTimePlaysTheRecordedRun) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"main-road", {"--script", (SourceRoot() / "tools" / "velmora-sim" / "scripts" / "main-road.txt").string()}},
        {"first-skill-pick",
         {"--script", (SourceRoot() / "tools" / "velmora-sim" / "scripts" / "first-skill-pick.txt").string()}},
        {"idle-600-seconds", {"--seconds", "600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = TestOutput::Folder() / "FixedRunSummary" / c.name;
        std::filesystem::remove_all(folder);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--start-time", StartTime, "--data-dir", folder.string()});
        const ChildProcess::Result r = ChildProcess::Run(
            ChildProcess::BuiltProgram("velmora-sim"), args,
            {{"VELMORA_SAVE_KEY", "sim-pin-key-0123456789abcdefghij"}, {"VELMORA_SAVE_IV", "sim-pin-iv-01234"}});
        ASSERT_EQ(r.status, 0) << r.err;

        const std::filesystem::path recorded = SourceRoot() / "tests" / "Tools" / "Summaries" / (c.name + ".json");
        std::string expected;
        std::string error;
        ASSERT_TRUE(Platform::ReadWholeFile(recorded, expected, &error)) << error;
        EXPECT_EQ(r.out, expected) << "the run differs from " << recorded;
    }
}

} // namespace
