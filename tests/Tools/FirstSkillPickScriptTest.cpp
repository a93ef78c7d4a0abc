/*
 * Runs the skill pick script in velmora-sim from an empty data folder, then checks the result
 * twice: the printed summary for the number of ascensions, and the save on disk for the skill
 * itself. LastSave decrypts that save inside the test, so the child and the test must use the same
 * key and IV.
 */
#include "Game/GameState.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Skills/SkillTutorial.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Storage/AtomicFile.h"
#include "TestOutput.h"
#include "Tools/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

using Tools::ChildProcess;

constexpr const char* Key = "sim-pick-key-0123456789abcdefghi";
constexpr const char* Iv = "sim-pick-iv-0123";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "first-skill-pick.txt";
}

// The newer of the two save files the run left, read back as the game would.
std::shared_ptr<Game::Persistence::Progress> LastSave(const std::filesystem::path& folder) {
    std::string error;
    const auto cipher = Game::Persistence::SaveCipherSetting::FromTexts(Key, Iv, &error);
    // A function that returns a value can't use ASSERT, so the failure is recorded here and the
    // null return stops the test at its caller.
    EXPECT_TRUE(cipher.has_value()) << error;
    if (!cipher.has_value()) {
        return nullptr;
    }
    // The cipher is set on the class, not on an object, and has to be in place before Decrypt is
    // called below.
    Game::Persistence::SavegameCryptography::Configure(*cipher);
    std::shared_ptr<Game::Persistence::Progress> newest;
    for (const char* name : {"progress.dat_0", "progress.dat_1"}) {
        std::string bytes;
        // One unusable file isn't a failure: a file that can't be read, decrypted or parsed is
        // passed over, and null comes back only when neither yields a save.
        if (!Platform::ReadWholeFile(folder / name, bytes, &error)) {
            continue;
        }
        const std::optional<std::string> text = Game::Persistence::SavegameCryptography::Decrypt(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!text.has_value()) {
            continue;
        }
        auto progress = Game::Persistence::ProgressJson::Read(*text, &error);
        // A save without a count ranks as 0. With counts 7 and 8 the second file wins; on a tie
        // the first one read stays.
        if (progress != nullptr &&
            (newest == nullptr || progress->SaveCount.value_or(0) > newest->SaveCount.value_or(0))) {
            newest = std::move(progress);
        }
    }
    return newest;
}

// Whatever layout the run's seed draws, the road reaches the first ascension, earns the first skill pick in the next
// run and takes it by taps; the save then holds the picked skill and the first pick's tutorial step.
TEST(FirstSkillPickScriptTest, TheSimulatorTakesTheFirstSkillPickByTapsAndTheSaveHoldsIt) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    const std::filesystem::path folder = TestOutput::Folder() / "data";
    // The run must begin without a save, or an earlier run's ascension and skill would be carried
    // into the checks.
    std::filesystem::remove_all(folder);
    const ChildProcess::Result r = ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                                                     {"--script", Script().string(), "--data-dir", folder.string()},
                                                     {{"VELMORA_SAVE_KEY", Key}, {"VELMORA_SAVE_IV", Iv}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value()) << error << ": " << r.out;
    const Platform::JsonValue* ascensions = summary->Find("numAscensions");
    ASSERT_NE(ascensions, nullptr);
    EXPECT_EQ(ascensions->AsInt64().value_or(0), 1) << r.out;

    const auto progress = LastSave(folder);
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(progress->DefaultGameState, nullptr);
    const Game::GameState& home = *progress->DefaultGameState;
    EXPECT_TRUE(home.HasUnlockedSkills);
    // The steps are bits of one number, so this tests the one bit and lets other steps be set.
    EXPECT_NE(home.FTUESteps & Game::Skills::SkillTutorial::FirstSkillPickStep, 0);
    // The size is asserted first because the next line indexes the first entry.
    ASSERT_EQ(home.Skills.ActiveSkills[0].size(), 1u);
    EXPECT_NE(home.Skills.ActiveSkills[0][0].SkillType, Game::Skills::SkillType::None);
    EXPECT_GE(home.Skills.ProcessedUpgradeLevels[0], 25);
    const auto& picks = home.Skills.AvailableSkillPicks;
    // Picks earned at other levels may still be waiting; only the one for merge level 0 at upgrade
    // level 25 must be gone from the list.
    EXPECT_TRUE(std::none_of(picks.begin(), picks.end(), [](const Game::Skills::AvailableSkillPick& pick) {
        return pick.BallMergeLevel == 0 && pick.BallUpgradeLevel == 25;
    })) << "the pick of the first threshold was taken";
    // Nothing was rerolled: the premium is untouched.
    EXPECT_EQ(home.Skills.NumRerolls, 0);
}

} // namespace
