#include "Tools/ChildProcess.h"
#include "Tools/SimScripts.h"

#include "Platform/Json/JsonValue.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tools::ChildProcess;
using Tools::SimScript;
using Tools::SimScriptWithScreens;

TEST(TutorialScriptTest, ANewRunIsLedThroughTheTutorialAndTakesAFindAndAnOffer) {
    ASSERT_TRUE(std::filesystem::exists(SimScript("tutorial.txt"))) << SimScript("tutorial.txt");
    const std::filesystem::path folder = TestOutput::Folder() / "TutorialScript";
    std::filesystem::remove_all(folder);
    const std::filesystem::path script = SimScriptWithScreens("tutorial.txt", folder);
    const ChildProcess::Result r = ChildProcess::Run(
        ChildProcess::BuiltProgram("velmora-sim"),
        {"--script", script.string(), "--data-dir", (folder / "data").string(), "--start-time", "1700000000"},
        {{"VELMORA_SAVE_KEY", "sim-tutor-key-0123456789abcdefgh"}, {"VELMORA_SAVE_IV", "sim-tut-iv-01234"}},
        // Close to nine minutes of play, under the sanitizers and beside other tests.
        600.0);
    ASSERT_EQ(r.status, 0) << r.err;

    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    const Platform::JsonValue* steps = summary->Find("tutorialSteps");
    ASSERT_TRUE(steps != nullptr && steps->IsNumber()) << r.out;
    // Speed up, collect, add a spark, merge, the first ascension and the one after it.
    EXPECT_EQ(steps->AsInt64().value_or(0) & 63, 63) << r.out;
    // The taken find and the free ghost spark are in the log.
    EXPECT_NE(r.err.find("random find taken"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("special spark taken: ItemGhostSpark"), std::string::npos) << r.err;
    for (const char* picture :
         {"tutorial-1-speed-up.png", "tutorial-2-collect.png", "tutorial-3-add-spark.png", "tutorial-4-merge.png",
          "tutorial-5-restart.png", "tutorial-6-after-restart.png", "tutorial-7-random-find.png"}) {
        EXPECT_TRUE(std::filesystem::exists(TestOutput::ScreenFile(picture))) << picture;
    }
}

} // namespace
