/*
 * Lays out the preferences and the player file for each kind of installation, starts GameServices
 * twice over them, and checks the credential handed out, the file's content and mode, and that the
 * id is gone from the preferences. The preferences are state shared by the whole process, so they
 * are opened anew for each case and each start, and reset at the end.
 */
#include "Platform/GameServices/GameServices.h"

#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/Preferences.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

using Platform::GameServices;

// The player id is the credential the backend's sign-in takes: it lies in a file only this user may read, never in
// the preferences, and an installation whose earlier version kept it there stays the same player.
TEST(GameServicesTest, ThePlayerIdIsKeptInAPrivateFileAndMovedThereFromThePreferences) {
    // Cleared so that the cases depend on their own files and not on the environment the tests run
    // in.
    unsetenv(std::string(GameServices::PlayerIdVariable).c_str());
    struct Case {
        const char* name;
        std::optional<std::string> inPreferences;
        std::optional<std::string> inFile;
        // The player id expected; empty: a new one.
        std::string player;
    };
    const Case cases[] = {
        {"a new installation", std::nullopt, std::nullopt, ""},
        {"one whose earlier version kept the id in its preferences", "player-of-old", std::nullopt, "player-of-old"},
        {"one with its file", std::nullopt, "player-kept", "player-kept"},
        {"one with its file and an id left in its preferences", "player-of-old", "player-kept", "player-kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps an id stored by one from being found by the next.
        const std::filesystem::path folder = TestOutput::Folder() / c.name;
        std::filesystem::create_directories(folder);
        const std::filesystem::path prefs = folder / Platform::Preferences::FileName;
        const std::filesystem::path file = folder / GameServices::PlayerFileName;
        Platform::Preferences::Open(prefs);
        if (c.inPreferences) {
            Platform::Preferences::SetString(GameServices::PlayerIdKey, *c.inPreferences);
            // An unrelated value, there to show that moving the id leaves the rest alone.
            Platform::Preferences::SetInt("other", 7);
            ASSERT_TRUE(Platform::Preferences::Save());
        }
        if (c.inFile) {
            ASSERT_TRUE(Platform::WritePrivateFileAtomically(file, *c.inFile + "\n"));
        }
        // Each start: the player's credential as the backend gets it.
        const auto start = [&] {
            Platform::Preferences::Open(prefs);
            // The runner calls each task at once on this thread, so the credential is set before
            // the lambda returns.
            GameServices services([](std::function<void()> task) { task(); }, file);
            services.Authenticate({});
            std::string credential;
            services.RequestServerSideAccess([&](std::string code) { credential = std::move(code); });
            return credential;
        };
        const std::string player = start();
        EXPECT_TRUE(GameServices::IsValidPlayerId(player)) << player;
        if (!c.player.empty()) {
            EXPECT_EQ(player, c.player);
        }
        // For a new installation the first start made the id up, so this holds only if it was
        // stored.
        EXPECT_EQ(start(), player) << "the next start is the same player";

        std::string kept;
        ASSERT_TRUE(Platform::ReadWholeFile(file, kept));
        EXPECT_EQ(kept, player + "\n");
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        // The mask leaves the permission bits; 0600 is read and write for the owner and nothing
        // for others.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_FALSE(Platform::Preferences::HasKey(GameServices::PlayerIdKey));
        std::string preferences;
        // HasKey asked the loaded preferences; this looks at the bytes on disk, where a removal
        // that was not saved would show. The file may be absent when nothing was stored.
        if (Platform::ReadWholeFile(prefs, preferences)) {
            EXPECT_EQ(preferences.find(GameServices::PlayerIdKey), std::string::npos) << preferences;
            EXPECT_EQ(preferences.find(player), std::string::npos) << preferences;
        }
        if (c.inPreferences) {
            EXPECT_EQ(Platform::Preferences::GetInt("other", 0), 7) << "the other preferences stay";
        }
    }
    Platform::Preferences::ResetForTests();
}

} // namespace
