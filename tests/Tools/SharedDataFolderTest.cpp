// Two games on one data folder: the one that runs keeps it, the second says so and leaves.

#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveValueCheck.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Harness/GameHarness.h"
#include "Tools/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <span>

namespace {

using Tools::ChildProcess;

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    // Takes the folder's direct entries only. Keys are bare file names in a sorted map, so two
    // snapshots compare equal whatever order the iterator gives.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST(SharedDataFolderTest, TheSecondGameRefusesAndTheFirstSavesWhole) {
    Harness::GameHarness first("SharedDataFolderTest");
    // A minute of play and more: the interval save has written a file.
    first.Advance(70.0);
    const std::filesystem::path folder = first.DataFolder();
    const std::map<std::string, std::string> before = Contents(folder);
    // Makes sure there is a real save to protect before the other games start; without it the
    // unchanged-folder check would show little.
    ASSERT_EQ(before.count("progress.dat_1"), 1u);

    struct Case {
        const char* program;
        std::vector<std::string> args;
    };
    // Both programs have to refuse: the simulator, and the game itself, which gets an offscreen
    // video driver below so that it needs no display.
    const Case cases[] = {
        {"velmora-sim", {"--seconds", "30", "--data-dir", folder.string()}},
        {"velmora", {"--data-dir", folder.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const ChildProcess::Result r =
            ChildProcess::Run(ChildProcess::BuiltProgram(c.program), c.args, {{"SDL_VIDEODRIVER", "offscreen"}});
        EXPECT_EQ(r.status, 1) << r.err;
        // The first game runs inside this test process, so the holder named in the message must be
        // this process's own id.
        EXPECT_NE(r.err.find(std::string(c.program) + ": the data folder '" + folder.string() +
                             "' is in use by another Velmora (process " + std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        // Compares names and bytes, so a file added, removed or rewritten by the refused game
        // fails, even if its size stayed the same.
        EXPECT_EQ(Contents(folder), before);
    }

    // The first game plays and saves on; its files are whole saves.
    first.Advance(70.0);
    first.Quit();
    // Decrypt is static and takes no key, so the cipher the first game saved with is set before
    // the files are read directly.
    Game::Persistence::SavegameCryptography::Configure(Harness::GameHarness::TestCipher());
    for (const char* name : {"progress.dat_0", "progress.dat_1"}) {
        SCOPED_TRACE(name);
        // Copied, because the map returned by Contents is a temporary. A missing file makes at()
        // throw, which fails the test.
        const std::string bytes = Contents(folder).at(name);
        const std::optional<std::string> text = Game::Persistence::SavegameCryptography::Decrypt(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(text.has_value());
        std::string error;
        const auto progress = Game::Persistence::ProgressJson::Read(*text, &error);
        ASSERT_NE(progress, nullptr) << error;
        // Decrypting and parsing show that the file is complete; this check goes on to the values
        // inside it.
        EXPECT_TRUE(Game::Persistence::SaveValueCheck::Check(*progress).IsReadable());
        EXPECT_TRUE(progress->SaveCount.has_value());
    }
}

} // namespace
