#pragma once

#include "Game/Persistence/LegacyGameState.h"
#include "Game/Persistence/RotatingFilePath.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Persistence {

class Progress;

// The one place where the save reaches the disk: the whole save root, enciphered, into one of two files written
// in turn, each write replacing its file atomically so that neither a broken-off write nor a full disk ever
// damages a file. Reads the newest readable file back, falling back once to the other one.
class SavegameController {
public:
    static constexpr int NumProgressFiles = 2;
    static constexpr std::string_view DefaultFileName = "gameStateDefault.json";
    static constexpr std::string_view LegacySavegameFileName = "savegame.json";
    static constexpr std::string_view LegacyBackupFileName = "backup_savegame.json";
    static constexpr std::string_view ProgressFileName = "progress.dat";

    SavegameController() = delete;

    // Sets the files up in Platform::DataFolder, removes temp files left by interrupted writes, loads the save
    // cipher setting unless one is configured already, and makes the newest save file current: the one with the
    // higher save count when both files carry one, else the one that deciphers when only one does, else the one
    // written last (an existing file always wins over a missing one, on equal times the lower index). Once per
    // start.
    static void Initialize();
    // Whether the cipher setting could be loaded; without it nothing is read or written.
    static bool IsCipherReady();
    // Why the cipher setting is unusable; empty when it is ready.
    static const std::string& CipherError();

    // The current save file exists.
    static bool HasProgress();
    // Writes the running state into the next file, with a save count one above the last. Refused (logged once)
    // while no state is loaded; a failure is logged, and one of the file system shows the error popup once until a
    // save succeeds again. A file holding a save of another version, newer or older (one without a version is of
    // version 0), is first copied to "<file>.v<version>.bak" (once; "-1", "-2", ... for a copy of other content);
    // when that copy fails, the file is not written.
    static void Save(bool dontSetLastActiveTimestamp);
    // Why the last save attempt wrote nothing ("no game state is loaded", the file system's error, ...); empty
    // after a save that worked and before any.
    static const std::string& LastSaveFailure();
    // The current file's save root with one fallback to the other file; null when neither can be read. A file is
    // unreadable when it cannot be read as a save or holds a value outside what the game can reach
    // (SaveValueCheck); amounts out of range are put back in range and logged. A save that loads begins the run
    // (Game::Run) with its home game. Neither file is changed.
    static std::shared_ptr<Progress> LoadProgress();
    // The existing save files that the last LoadProgress could not read.
    static const std::vector<std::filesystem::path>& UnreadableFiles();
    // Renames every file UnreadableFiles lists to "<file>.unreadable-<unixSeconds>" (with "-1", "-2", ... when
    // that name is taken; never deleted) and forgets them; returns the new names. A file that cannot be renamed
    // turns saving off for the run, so that no save replaces it.
    static std::vector<std::filesystem::path> SetAsideUnreadableFiles(int64_t unixSeconds);

    // Why the last LoadProgress found a save it could not raise to this build's version; empty when it found none.
    // Such a file is left as it is (not set aside) and copied to "<file>.v<version>.bak" before a save of this
    // build writes over it.
    static const std::string& MigrationFailure();

    static bool HasLegacySavegame();
    // The legacy file's record after its own ladder; none, with the reason, when it cannot be read. Throws
    // std::runtime_error "no legacy savegame available!" without the file.
    static std::optional<LegacyGameState> LoadLegacySavegame(std::string* error = nullptr);
    // Copies "savegame.json" to "backup_savegame.json" unless that exists already, then deletes it.
    static void RemoveLegacySavegame();
    // The developer reset: deletes every preference and every save file, and turns saving off until the process
    // ends, so that the state still in memory is not written back.
    static void CheatReset();

    // Real seconds since start of the last save attempt or successful load.
    static double LastGameStateSaveTime();
    static RotatingFilePath& ProgressFilePath();
    static std::filesystem::path FilePath(std::string_view fileName);

    // Forgets the files, the cipher and every flag.
    static void ResetForTests();
};

} // namespace Game::Persistence
