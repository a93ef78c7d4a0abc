#include "Game/Persistence/SavegameController.h"

#include "Game/Persistence/Progress.h"
#include "LateGameState.h"
#include "PersistenceFixture.h"
#include "Platform/Storage/AtomicWriteStep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using Game::Persistence::Progress;
using Game::Persistence::ProgressJson;
using Game::Persistence::SavegameController;
using Game::Persistence::StateLoader;
using PersistenceTesting::DecipherFile;
using PersistenceTesting::ReadBytes;
using PersistenceTesting::WriteBytes;
using PersistenceTesting::WriteEncipheredFile;

class SavegameControllerTest : public PersistenceTesting::PersistenceFixture {
protected:
    // The money of the home game held by a save file; -1 when it does not load.
    double MoneyIn(int index) {
        const std::optional<std::string> text = DecipherFile(SaveFile(index));
        const std::shared_ptr<Progress> progress = text ? ProgressJson::Read(*text) : nullptr;
        return progress != nullptr ? progress->DefaultGameState->Money : -1.0;
    }

    void SaveWithMoney(double money) {
        Game::GameState::Instance->Money = money;
        SavegameController::Save(false);
    }

    // A valid save text whose home game holds this money.
    static std::string SaveText(double money, int version = 63) {
        auto progress = PersistenceTesting::LateGameProgress();
        progress->DefaultGameState->Money = money;
        progress->SavegameVersion = version;
        return ProgressJson::Write(*progress);
    }

    void SetWriteTime(int index, std::chrono::seconds sinceEpoch) {
        std::filesystem::last_write_time(SaveFile(index),
                                         std::chrono::file_clock::from_sys(std::chrono::sys_seconds{sinceEpoch}));
    }
};

TEST_F(SavegameControllerTest, FreshInstallWritesTheTwoFilesInTurn) {
    Boot();
    EXPECT_EQ(SavegameController::ProgressFilePath().CurrentIndex(), 0);
    const double moneys[] = {1.0, 2.0, 3.0};
    const int expectedFile[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SaveWithMoney(moneys[i]);
        EXPECT_EQ(MoneyIn(expectedFile[i]), moneys[i]) << "save " << i;
    }
    EXPECT_EQ(MoneyIn(0), 2.0);
}

// The file is nothing but the cipher text: a multiple of 16 long, and with the setting's key and IV it is the
// compact JSON of the save root.
TEST_F(SavegameControllerTest, FileIsTheBareCipherTextOfTheCompactJson) {
    Boot();
    SaveWithMoney(42.0);
    const std::string bytes = ReadBytes(SaveFile(1));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.size() % 16, 0u);
    const std::optional<std::string> text = DecipherFile(SaveFile(1));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, ProgressJson::Write(*Game::Run::Root()));
    EXPECT_EQ(text->front(), '{');

    // Whole blocks of padding: 16 bytes of JSON take 32 bytes of file.
    EXPECT_EQ(Game::Persistence::SavegameCryptography::Encrypt(R"({"a":"12345678"})").size(), 32u);
    EXPECT_EQ(Game::Persistence::SavegameCryptography::Encrypt(R"({"a":"1234567"})").size(), 16u);
}

TEST_F(SavegameControllerTest, InitializeMakesTheNewestFileCurrent) {
    struct Case {
        const char* name;
        std::optional<int> time0; // seconds since 1970 of file 0; none: no file
        std::optional<int> time1;
        int current;
    };
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt, 0},
        {"equal times", 1'600'000'000, 1'600'000'000, 0},
        {"file 1 older", 1'600'000'100, 1'600'000'000, 0},
        {"file 1 newer", 1'600'000'000, 1'600'000'001, 1},
        {"only file 1", std::nullopt, 1'600'000'000, 1},
        {"only file 1, dated 1970", std::nullopt, 0, 1},
        {"only file 0, dated before 1970", -5, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(SaveFile(0));
        std::filesystem::remove(SaveFile(1));
        for (const auto& [index, time] : {std::pair{0, c.time0}, std::pair{1, c.time1}}) {
            if (time) {
                WriteEncipheredFile(SaveFile(index), SaveText(index));
                SetWriteTime(index, std::chrono::seconds(*time));
            }
        }
        SavegameController::ResetForTests();
        Game::Persistence::SavegameCryptography::Configure(PersistenceTesting::TestCipherKey());
        SavegameController::Initialize();
        EXPECT_EQ(SavegameController::ProgressFilePath().CurrentIndex(), c.current) << c.name;
    }
}

// The save count inside the files decides, whatever the file times say: three saves make file 1 the newest run
// (count 3) and file 0 the one before (count 2); each case then dates the files as a clock or a copy might.
TEST_F(SavegameControllerTest, TheNewestRunLoadsWhateverTheFileTimesSay) {
    using std::chrono::seconds;
    const auto sameNanosecond = [this] {
        const auto time = std::chrono::file_clock::from_sys(std::chrono::sys_seconds{seconds(1'700'000'000)}) +
                          std::chrono::nanoseconds(123);
        std::filesystem::last_write_time(SaveFile(0), time);
        std::filesystem::last_write_time(SaveFile(1), time);
    };
    struct Case {
        const char* name;
        std::function<void()> date;
        bool olderFileStays; // false: file 0 is removed
    };
    const Case cases[] = {
        {"equal to the nanosecond", sameNanosecond, true},
        {"older file dated ahead",
         [this] {
             SetWriteTime(0, seconds(4'102'444'800)); // 2100
             SetWriteTime(1, seconds(1'700'000'000));
         },
         true},
        {"newest dated 1970",
         [this] {
             SetWriteTime(0, seconds(1'700'000'000));
             SetWriteTime(1, seconds(0));
         },
         true},
        {"clock set back between the saves",
         [this] {
             SetWriteTime(0, seconds(1'700'000'000));
             SetWriteTime(1, seconds(1'500'000'000));
         },
         true},
        {"only file dated 1970", [this] { SetWriteTime(1, seconds(0)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Folder.Path());
        std::filesystem::create_directories(Folder.Path());
        Restart();
        Boot();
        SaveWithMoney(1.0); // file 1
        SaveWithMoney(2.0); // file 0
        SaveWithMoney(3.0); // file 1: the newest run
        if (!c.olderFileStays) {
            std::filesystem::remove(SaveFile(0));
        }
        c.date();

        Restart();
        Boot();
        EXPECT_EQ(Game::GameState::Instance->Money, 3.0);
        // The next save goes to the other file: the newest run stays on disk.
        SaveWithMoney(4.0);
        EXPECT_EQ(MoneyIn(0), 4.0);
        EXPECT_EQ(MoneyIn(1), 3.0);
        Restart();
        Boot();
        EXPECT_EQ(Game::GameState::Instance->Money, 4.0);
    }
}

// A file of an older build carries no count: the file times decide between it and one of this build.
TEST_F(SavegameControllerTest, FilesWithoutASaveCountKeepTheChoiceByTime) {
    Boot();
    SaveWithMoney(1.0); // file 1, with a count
    WriteEncipheredFile(SaveFile(0), SaveText(2.0));
    ASSERT_EQ(SaveText(2.0).find("SaveCount"), std::string::npos);
    SetWriteTime(0, std::chrono::seconds(1'700'000'100));
    SetWriteTime(1, std::chrono::seconds(1'700'000'000));
    Restart();
    Boot();
    EXPECT_EQ(Game::GameState::Instance->Money, 2.0);
    // The count goes on from the highest one seen.
    SaveWithMoney(5.0);
    const std::optional<std::string> text = DecipherFile(SaveFile(1));
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find(R"(,"SaveCount":2})"), std::string::npos) << text->substr(text->size() - 40);
}

TEST_F(SavegameControllerTest, DamagedNewerFileFallsBackToTheOlderOne) {
    struct Case {
        const char* name;
        std::string newerBytes; // written raw into file 1
    };
    const std::string good = [] {
        const std::vector<uint8_t> cipher = Game::Persistence::SavegameCryptography::Encrypt(SaveText(2.0));
        return std::string(cipher.begin(), cipher.end());
    }();
    const auto encipher = [](std::string_view json) {
        const std::vector<uint8_t> cipher = Game::Persistence::SavegameCryptography::Encrypt(json);
        return std::string(cipher.begin(), cipher.end());
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"cut off inside a block", good.substr(0, good.size() - 5)},
        {"empty", ""},
        {"garbage", std::string(4096, '\x5a')},
        {"no save root", encipher(R"({"DefaultGameState":null,"MetaState":{}})")},
        {"no JSON", encipher("definitely not JSON")},
    };
    for (const Case& c : cases) {
        Restart();
        WriteEncipheredFile(SaveFile(0), SaveText(1.0));
        SetWriteTime(0, std::chrono::seconds(1'600'000'000));
        WriteBytes(SaveFile(1), c.newerBytes);
        SetWriteTime(1, std::chrono::seconds(1'600'000'100));
        Env.Log.clear();

        SavegameController::Initialize();
        const std::shared_ptr<Progress> loaded = SavegameController::LoadProgress();
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_EQ(loaded->DefaultGameState->Money, 1.0) << c.name;
        EXPECT_EQ(Game::GameState::Instance, loaded->DefaultGameState) << c.name;
        EXPECT_EQ(ReadBytes(SaveFile(1)), c.newerBytes) << c.name;

        // The next save goes to the damaged file; the good one stays.
        Game::Run::Begin(loaded);
        SaveWithMoney(3.0);
        EXPECT_EQ(MoneyIn(1), 3.0) << c.name;
        EXPECT_EQ(MoneyIn(0), 1.0) << c.name;
    }
}

TEST_F(SavegameControllerTest, BothFilesDamagedGiveNullAfterOneFallback) {
    WriteBytes(SaveFile(0), "broken zero");
    WriteBytes(SaveFile(1), std::string(32, '\x01'));
    SetWriteTime(0, std::chrono::seconds(1'600'000'100));
    SetWriteTime(1, std::chrono::seconds(1'600'000'000));
    SavegameController::Initialize();
    EXPECT_EQ(SavegameController::LoadProgress(), nullptr);
    EXPECT_EQ(SavegameController::UnreadableFiles(), (std::vector<std::filesystem::path>{SaveFile(0), SaveFile(1)}));
    EXPECT_TRUE(Env.Logged("Exception while parsing progress from local save progress.dat_0"));
    EXPECT_TRUE(Env.Logged("Exception while parsing progress from local save progress.dat_1"));
    EXPECT_EQ(ReadBytes(SaveFile(0)), "broken zero");
    EXPECT_EQ(ReadBytes(SaveFile(1)), std::string(32, '\x01'));

    // The fallback mark is clear again: once the other file is repaired, a load from the damaged one falls back.
    WriteEncipheredFile(SaveFile(0), SaveText(5.0));
    SavegameController::ProgressFilePath().SetCurrentIndex(1);
    const std::shared_ptr<Progress> loaded = SavegameController::LoadProgress();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DefaultGameState->Money, 5.0);
}

TEST_F(SavegameControllerTest, DamagedFileWithoutAnOtherGivesNull) {
    WriteBytes(SaveFile(1), "cut");
    SavegameController::Initialize();
    EXPECT_EQ(SavegameController::LoadProgress(), nullptr);
    EXPECT_EQ(SavegameController::UnreadableFiles(), (std::vector<std::filesystem::path>{SaveFile(1)}));
}

TEST_F(SavegameControllerTest, SaveBeforeAnyStateIsRefusedAndLoggedOnce) {
    SavegameController::Initialize();
    Game::Run::End();
    for (int i = 0; i < 3; ++i) {
        SavegameController::Save(false);
    }
    EXPECT_EQ(SavegameController::LastGameStateSaveTime(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(SaveFile(0)));
    EXPECT_FALSE(std::filesystem::exists(SaveFile(1)));
    int refusals = 0;
    for (const auto& line : Env.Log) {
        if (line.Text == "can't save when gamestate/metastate are null?!True, True") {
            ++refusals;
        }
    }
    EXPECT_EQ(refusals, 1);
}

// However a write dies, the last good save stays loadable, and nothing half-written is left.
TEST_F(SavegameControllerTest, WriteThatDiesAtAnyStepKeepsTheLastGoodSave) {
    using Platform::AtomicWriteStep;
    struct Case {
        AtomicWriteStep step;
        double loadsMoney; // what the next start finds
    };
    const Case cases[] = {
        {AtomicWriteStep::Open, 1.0},   {AtomicWriteStep::Write, 1.0},      {AtomicWriteStep::Sync, 1.0},
        {AtomicWriteStep::Rename, 1.0}, {AtomicWriteStep::SyncFolder, 2.0}, // renamed in place already
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Folder.Path());
        std::filesystem::create_directories(Folder.Path());
        Restart();
        Boot();
        // Saves minutes apart, as in play (quick writes could share one file-system time tick).
        SaveWithMoney(0.5); // file 1
        SetWriteTime(1, std::chrono::seconds(1'600'000'000));
        SaveWithMoney(1.0); // file 0: the last good save
        SetWriteTime(0, std::chrono::seconds(1'600'000'060));
        Platform::SetAtomicWriteFaultForTests([&](AtomicWriteStep step) { return step == c.step; });
        SaveWithMoney(2.0); // aimed at file 1
        Platform::SetAtomicWriteFaultForTests(nullptr);
        EXPECT_TRUE(Env.Logged("Something went wrong when writing states to disk: ")) << static_cast<int>(c.step);
        for (const std::string& name : Folder.Names()) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }

        Restart();
        SavegameController::Initialize();
        const std::shared_ptr<Progress> loaded = SavegameController::LoadProgress();
        ASSERT_NE(loaded, nullptr) << static_cast<int>(c.step);
        EXPECT_EQ(loaded->DefaultGameState->Money, c.loadsMoney) << static_cast<int>(c.step);
    }
}

// A failing write shows the popup once per run of failures (the reason in words after the body, no file names)
// and never damages the older file.
TEST_F(SavegameControllerTest, FullDiskShowsTheErrorOnceAndKeepsTheOlderFile) {
    Boot();
    SaveWithMoney(1.0); // file 1
    SaveWithMoney(2.0); // file 0
    Platform::SetAtomicWriteFaultForTests(
        [](Platform::AtomicWriteStep step) { return step == Platform::AtomicWriteStep::Write; });
    for (int i = 0; i < 4; ++i) {
        SaveWithMoney(10.0 + i);
    }
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    const Game::GenericPopupContent& popup = Env.Ui.Popups[0];
    EXPECT_EQ(popup.Title, "Popups/ErrorTitle");
    EXPECT_TRUE(popup.TitleIsTerm);
    ASSERT_EQ(popup.Texts.size(), 1u);
    EXPECT_EQ(popup.Texts[0], "Popups/SavegameErrorBody Popups/SavegameErrorDevice");
    EXPECT_TRUE(Env.Logged("Cannot write "));
    ASSERT_EQ(popup.Buttons.size(), 1u);
    EXPECT_EQ(popup.Buttons[0].Label, "Main/ButtonOk");
    EXPECT_EQ(MoneyIn(1), 1.0);
    EXPECT_EQ(MoneyIn(0), 2.0);

    // A save that works ends the run of failures; the next failure shows the popup again.
    Platform::SetAtomicWriteFaultForTests(nullptr);
    SaveWithMoney(20.0);
    Platform::SetAtomicWriteFaultForTests([](Platform::AtomicWriteStep) { return true; });
    SaveWithMoney(21.0);
    ASSERT_EQ(Env.Ui.Popups.size(), 2u);
    // A temp file that may not be created: the folder is not the game's to write.
    EXPECT_EQ(Env.Ui.Popups[1].Texts.at(0), "Popups/SavegameErrorBody Popups/SavegameErrorNotAllowed");
}

// Each file of a newer version is copied as it was before this build first writes over it, once; a copy of other
// content under the name gets a name of its own; and without its copy the file is not written at all.
TEST_F(SavegameControllerTest, EachSaveOfANewerVersionIsKeptBeforeItIsOverwritten) {
    WriteEncipheredFile(SaveFile(0), SaveText(7.0, 64));
    WriteEncipheredFile(SaveFile(1), SaveText(8.0, 65));
    SetWriteTime(0, std::chrono::seconds(1'600'000'100));
    SetWriteTime(1, std::chrono::seconds(1'600'000'000));
    const std::string original0 = ReadBytes(SaveFile(0));
    const std::string original1 = ReadBytes(SaveFile(1));
    WriteBytes(Folder / "progress.dat_1.v65.bak", "a copy of an earlier newer save");
    Boot();
    EXPECT_EQ(Game::GameState::Instance->Money, 7.0);

    // Without a copy there is no write.
    Platform::SetAtomicWriteFaultForTests([](Platform::AtomicWriteStep) { return true; });
    SaveWithMoney(9.0);
    Platform::SetAtomicWriteFaultForTests(nullptr);
    EXPECT_NE(SavegameController::LastSaveFailure().find("progress.dat_1 of version 65 is kept"), std::string::npos)
        << SavegameController::LastSaveFailure();
    EXPECT_EQ(ReadBytes(SaveFile(1)), original1);

    for (int i = 0; i < 4; ++i) {
        SaveWithMoney(10.0 + i);
    }
    EXPECT_EQ(SavegameController::LastSaveFailure(), "");
    EXPECT_EQ(ReadBytes(Folder / "progress.dat_0.v64.bak"), original0);
    EXPECT_EQ(ReadBytes(Folder / "progress.dat_1.v65.bak"), "a copy of an earlier newer save");
    EXPECT_EQ(ReadBytes(Folder / "progress.dat_1.v65.bak-1"), original1);
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{"progress.dat_0", "progress.dat_1", "progress.dat_0.v64.bak",
                                                     "progress.dat_1.v65.bak", "progress.dat_1.v65.bak-1"}));
    EXPECT_EQ(MoneyIn(0), 12.0);
    EXPECT_EQ(MoneyIn(1), 13.0);
}

TEST_F(SavegameControllerTest, InitializeRemovesTempFilesOfInterruptedWrites) {
    WriteBytes(Folder / "progress.dat_1.tmp-123-4", "half a save");
    WriteBytes(Folder / "other.tmp-1-1", "not ours");
    SavegameController::Initialize();
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{"other.tmp-1-1"}));
}

// The developer reset deletes the files and the preferences and turns saving off, so the state still in memory is
// not written back by the next interval or pause save.
TEST_F(SavegameControllerTest, CheatResetDeletesEverythingAndStopsSaving) {
    Boot();
    SaveWithMoney(1.0);
    SaveWithMoney(2.0);
    Platform::Preferences::SetInt("lastGameStateId", 3);
    WriteBytes(Folder / "savegame.json", "{}");
    WriteBytes(Folder / "gameStateDefault.json", "{}");
    WriteBytes(Folder / "backup_savegame.json", "{}");

    SavegameController::CheatReset();
    SaveWithMoney(3.0);
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{"backup_savegame.json", "prefs.json"}));
    EXPECT_FALSE(Platform::Preferences::HasKey("lastGameStateId"));
}

TEST_F(SavegameControllerTest, LegacySavegameIsCopiedWithoutOverwritingThenRemoved) {
    WriteBytes(Folder / "savegame.json", "legacy");
    EXPECT_TRUE(SavegameController::HasLegacySavegame());
    SavegameController::RemoveLegacySavegame();
    EXPECT_FALSE(SavegameController::HasLegacySavegame());
    EXPECT_EQ(ReadBytes(Folder / "backup_savegame.json"), "legacy");

    WriteBytes(Folder / "savegame.json", "second");
    SavegameController::RemoveLegacySavegame();
    EXPECT_EQ(ReadBytes(Folder / "backup_savegame.json"), "legacy");
    EXPECT_FALSE(SavegameController::HasLegacySavegame());
}

} // namespace
