/*
 * Boots the game against save files prepared on disk and checks which state ends up running, what
 * the player is told and which files remain. A test usually builds a progress object, changes it,
 * writes it enciphered to slot 0 and calls Boot; the result is read back through the global game
 * state, meta state and run root, the recorded popups and the names in the save folder. Restart
 * comes before a second Boot in the same test, so that the next start has to rely on the files.
 * Times come from the fake clock, which lets timestamps and file names be compared exactly.
 */
#include "Game/Persistence/StateLoader.h"

#include "EventBus.h"
#include "Game/Events/EventsController.h"
#include "LateGameState.h"
#include "PersistenceFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Game::Persistence::Progress;
using Game::Persistence::ProgressJson;
using Game::Persistence::SavegameController;
using Game::Persistence::StateLoader;
using Model::EventGameStates::EventState;
using PersistenceTesting::ReadBytes;
using PersistenceTesting::WriteBytes;
using PersistenceTesting::WriteEncipheredFile;

// Records what the loader tells the live-event controller.
class RecordingEventsController final : public Game::Events::EventsController {
public:
    // The lookups answer with nothing, so a test can learn about the controller only from the two
    // calls recorded below.
    EventState* GetEventStateWithId(std::string_view) override { return nullptr; }
    void Initialize() override { ++Initialized; }
    void SetCurrentEventState(EventState& eventState) override { Current = &eventState; }
    std::optional<int64_t> GetEndTimestamp(const EventState&) override { return std::nullopt; }
    void SwitchToGameStateWithId(std::string_view, Game::Events::EventTransitionType, EventState*, bool) override {}
    void ProlongEventDuration(float) override {}
    int Initialized = 0;
    // Not owned, and kept until the next call. A test that boots several times has to set it back
    // to null itself.
    EventState* Current = nullptr;
};

class StateLoaderTest : public PersistenceTesting::PersistenceFixture {
protected:
    // The Events member is already built when this body runs, so the installed pointer refers to a
    // live object before a test calls Boot.
    StateLoaderTest() { Env.Install(Game::Events::EventsController::Instance, &Events); }

    // Appends an active event whose id is made from the config id and the repeat count: "lotsa"
    // with 1 becomes "lotsa_1". Without joined it has no run of its own. The returned pointer
    // shares the object in the progress, so later changes reach the save if they are made before
    // the progress is written.
    std::shared_ptr<EventState> AddEvent(Progress& progress, std::string configId, int repeats, bool joined) {
        auto eventState = std::make_shared<EventState>();
        eventState->ConfigId = std::move(configId);
        eventState->NumRepeats = repeats;
        eventState->Status = Game::Events::EventStatus::Active;
        if (joined) {
            eventState->GameState = PersistenceTesting::LateGameRun(repeats);
            // Id() is built from the config id and repeat count, so both have to be set first. The
            // run then carries the same id as its event.
            eventState->GameState->EventId = eventState->Id();
        }
        progress.EventStates.push_back(eventState);
        return eventState;
    }

    RecordingEventsController Events;
};

TEST_F(StateLoaderTest, FirstStartIsANewGameAtLevelOneWithoutAFile) {
    // A new game reports 0.0, so the start value has to differ for the check to prove that the
    // event was raised at all.
    double raisedMoney = -1.0;
    EventBus::OnMoneyChanged.Add(this, [&](double money, bool) { raisedMoney = money; });
    Boot();
    // The handler writes to a local variable, so it is removed before the first ASSERT, which
    // could leave the test early.
    EventBus::OnMoneyChanged.Remove(this);

    ASSERT_NE(Game::Run::Root(), nullptr);
    // These compare pointers: the running state has to be the very object the loader holds,
    // because changes to a copy would miss the next save.
    EXPECT_EQ(Game::GameState::Instance, StateLoader::DefaultGameState());
    EXPECT_EQ(Game::Persistence::MetaState::Instance, StateLoader::MetaState());
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 1);
    EXPECT_FALSE(Game::GameState::Instance->CurrentLevelState.Sites.empty());
    EXPECT_EQ(Game::GameState::Instance->GameStatistics->LastRestartTimestamp, Fakes::GameTestEnvironment::Now);
    EXPECT_EQ(raisedMoney, 0.0);
    EXPECT_TRUE(Env.Ui.Popups.empty());
    // Starting a new game writes nothing by itself; a file appears with the first save.
    EXPECT_EQ(Folder.Names(), std::set<std::string>{});
    EXPECT_EQ(Events.Initialized, 1);
}

// A second start finds the state the first one saved.
TEST_F(StateLoaderTest, SecondStartContinuesWhereTheFirstEnded) {
    Boot();
    Game::GameState::Instance->Money = 1234.5;
    Game::GameState::Instance->CurrentLevel = 77;
    // The level's theme began a level earlier, as play leaves it: the load takes it up unchanged.
    Game::GameState::Instance->LevelThemeChangedLevel = 76;
    Game::Persistence::MetaState::Instance->Premium = 99;
    SavegameController::Save(false);
    // Taken after the save, so the text holds the root as it stood once saving was done.
    const std::string saved = ProgressJson::Write(*Game::Run::Root());

    Restart();
    Boot();
    EXPECT_EQ(Game::GameState::Instance->Money, 1234.5);
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 77);
    EXPECT_EQ(Game::GameState::Instance->LastActiveTimestamp, Fakes::GameTestEnvironment::Now);
    EXPECT_EQ(Game::Persistence::MetaState::Instance->Premium, 99);
    // Comparing the whole root also catches fields not checked above, and it demands that loading
    // adds or repairs nothing in a current save.
    EXPECT_EQ(ProgressJson::Write(*Game::Run::Root()), saved);
}

TEST_F(StateLoaderTest, EventsWithoutAKnownConfigurationAreRemovedAndListedFromTheEnd) {
    auto progress = PersistenceTesting::LateGameProgress();
    // The late-game progress may bring events of its own; without them the list holds exactly the
    // three added here.
    progress->EventStates.clear();
    AddEvent(*progress, "a", 0, true);
    const auto kept = AddEvent(*progress, "lotsa", 1, true);
    // An event the player has not joined is removed and listed just like a joined one.
    AddEvent(*progress, "b", 1, false);
    WriteEncipheredFile(SaveFile(0), ProgressJson::Write(*progress));

    // Names the first event as the last one played, although that event is about to be removed.
    Boot("a_0");
    ASSERT_EQ(StateLoader::EventStates().size(), 1u);
    EXPECT_EQ(StateLoader::EventStates()[0]->Id(), "lotsa_1");
    // The named event is gone, so the home game runs.
    EXPECT_EQ(Game::GameState::Instance, StateLoader::DefaultGameState());
    // Both removals share a single popup.
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    const Game::GenericPopupContent& popup = Env.Ui.Popups[0];
    EXPECT_EQ(popup.Title, "Removed Events!");
    EXPECT_FALSE(popup.TitleIsTerm);
    // The events were added as a_0, lotsa_1, b_1. Walking from the end meets b_1 first and a_0
    // last, and each id is followed by a comma, which explains the one at the end.
    EXPECT_EQ(popup.Texts,
              std::vector<std::string>{"Removed events with the following ids because of missing config: b_1,a_0,"});
    ASSERT_EQ(popup.Buttons.size(), 1u);
    EXPECT_EQ(popup.Buttons[0].Label, "Okay");
    EXPECT_FALSE(popup.Buttons[0].LabelIsTerm);
}

TEST_F(StateLoaderTest, LastGameStateIdChoosesTheRunningState) {
    struct Case {
        const char* lastId;
        const char* runs; // "home" or the event id
    };
    const Case cases[] = {
        {"default", "home"},
        {"lotsa_2", "lotsa_2"},
        {"early_0", "home"}, // no run of its own
        {"mid2_9", "home"},  // no such event
    };
    for (const Case& c : cases) {
        // Each case begins with a fresh start, so the state chosen in the previous round cannot
        // carry over.
        Restart();
        auto progress = PersistenceTesting::LateGameProgress();
        progress->EventStates.clear();
        // Added first, so it stays at index 0 of the loaded list, where the check below looks for
        // it.
        const auto joined = AddEvent(*progress, "lotsa", 2, true);
        // Zero counts as no seed, so the loader has to fill one in when this run is chosen.
        joined->GameState->MainSeed = 0;
        AddEvent(*progress, "early", 0, false);
        WriteEncipheredFile(SaveFile(0), ProgressJson::Write(*progress));
        // Clears what the previous case recorded; otherwise the lotsa_2 pointer would still be
        // there when early_0 expects null.
        Events.Current = nullptr;

        Boot(c.lastId);
        if (std::string(c.runs) == "home") {
            EXPECT_EQ(Game::GameState::Instance, StateLoader::DefaultGameState()) << c.lastId;
            // Falling back to the home game must not announce a current event to the controller.
            EXPECT_EQ(Events.Current, nullptr) << c.lastId;
        } else {
            const auto& running = StateLoader::EventStates()[0];
            EXPECT_EQ(Game::GameState::Instance, running->GameState) << c.lastId;
            EXPECT_EQ(Events.Current, running.get()) << c.lastId;
            // A run without a seed gets the low 32 bits of the clock.
            EXPECT_EQ(running->GameState->MainSeed, static_cast<int32_t>(Fakes::GameTestEnvironment::Now)) << c.lastId;
        }
    }
}

TEST_F(StateLoaderTest, MissingStatisticsAreRepairedWithMinusOne) {
    auto progress = PersistenceTesting::LateGameProgress();
    // Both records are dropped before writing, so the loader finds a readable save that merely
    // lacks its statistics.
    progress->MetaState->MetaStatistics.reset();
    progress->DefaultGameState->GameStatistics.reset();
    WriteEncipheredFile(SaveFile(0), ProgressJson::Write(*progress));
    Boot();
    ASSERT_NE(Game::Persistence::MetaState::Instance->MetaStatistics, nullptr);
    // A new game stamps its restart time with the current clock, so -1 keeps a repaired record
    // apart from one that really began now.
    EXPECT_EQ(Game::Persistence::MetaState::Instance->MetaStatistics->RegisterTimestamp, -1);
    ASSERT_NE(Game::GameState::Instance->GameStatistics, nullptr);
    EXPECT_EQ(Game::GameState::Instance->GameStatistics->LastRestartTimestamp, -1);
}

// Both files unreadable: they are renamed aside (never deleted), the player is told, and a new game starts that
// saves normally without touching the kept files.
TEST_F(StateLoaderTest, UnreadableSavesAreKeptAsideAndANewGameStarts) {
    // Neither text is a valid save, so the loader cannot fall back from one slot to the other.
    WriteBytes(SaveFile(0), "damaged zero");
    WriteBytes(SaveFile(1), "damaged one");
    Boot();

    // Built from the fake clock, which makes the names of the kept files known in advance.
    const std::string suffix = ".unreadable-" + std::to_string(Fakes::GameTestEnvironment::Now);
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{"progress.dat_0" + suffix, "progress.dat_1" + suffix}));
    EXPECT_EQ(ReadBytes(Folder / ("progress.dat_0" + suffix)), "damaged zero");
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    EXPECT_EQ(Env.Ui.Popups[0].Title, "Popups/ErrorTitle");
    // The message names the kept files, so the player can find them; the second one stands for
    // both here.
    EXPECT_NE(Env.Ui.Popups[0].Texts[0].find("progress.dat_1" + suffix), std::string::npos);
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 1);
    EXPECT_EQ(Game::GameState::Instance->Money, 0.0);

    SavegameController::Save(false);
    // Two files kept aside plus the one just saved make three. The original slot name was free
    // again after the renaming.
    EXPECT_EQ(Folder.Names().size(), 3u);
    EXPECT_EQ(ReadBytes(Folder / ("progress.dat_1" + suffix)), "damaged one");
}

// Saves found unreadable twice within one second are all kept: the second pair gets names of its own.
TEST_F(StateLoaderTest, SetAsidesWithinOneSecondKeepEveryFile) {
    const std::string stamp = std::to_string(Fakes::GameTestEnvironment::Now);
    // The clock stands still between the rounds, so the second pair would get the same names as
    // the first without a further ending.
    for (const char* round : {"first", "second"}) {
        WriteBytes(SaveFile(0), std::string(round) + " zero");
        WriteBytes(SaveFile(1), std::string(round) + " one");
        Restart();
        Boot();
    }
    // The first pair carries the plain stamp and the second adds "-1". Contents are checked too,
    // since a rename onto an existing name would silently replace the older file.
    EXPECT_EQ(Folder.Names(),
              (std::set<std::string>{"progress.dat_0.unreadable-" + stamp, "progress.dat_1.unreadable-" + stamp,
                                     "progress.dat_0.unreadable-" + stamp + "-1",
                                     "progress.dat_1.unreadable-" + stamp + "-1"}));
    EXPECT_EQ(ReadBytes(Folder / ("progress.dat_0.unreadable-" + stamp)), "first zero");
    EXPECT_EQ(ReadBytes(Folder / ("progress.dat_1.unreadable-" + stamp + "-1")), "second one");
}

// An unreadable save that cannot be renamed aside is never written over: this run saves nothing and says why.
TEST_F(StateLoaderTest, UnreadableSaveThatCannotBeMovedAsideIsNeverWrittenOver) {
    WriteBytes(SaveFile(0), "damaged and stuck");
    // An immutable file cannot be renamed, not even by root; file systems without the flag skip the test.
    const int descriptor = ::open(SaveFile(0).c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    int flags = 0;
    // The current flags are read first, so setting them back with one bit added keeps the others.
    // The comma expression adds the bit before the second call, and && skips that call when
    // reading failed.
    const bool immutable = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    // Used on both ways out of the test. It clears the flag, without which the file could not be
    // deleted later, and closes the descriptor.
    const auto release = [&] {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        ::close(descriptor);
    };
    if (!immutable) {
        // Must come before the skip, because GTEST_SKIP returns from the test at once.
        release();
        GTEST_SKIP() << "the file system cannot make a file immutable here";
    }
    Boot();
    // Several saves in a row show that the failure is reported once and not again for each
    // attempt.
    for (int i = 0; i < 3; ++i) {
        SavegameController::Save(false);
    }
    release();
    EXPECT_EQ(Folder.Names(), std::set<std::string>{"progress.dat_0"});
    EXPECT_EQ(ReadBytes(SaveFile(0)), "damaged and stuck");
    EXPECT_NE(SavegameController::LastSaveFailure().find("could not be moved aside"), std::string::npos)
        << SavegameController::LastSaveFailure();
    // Once for the unreadable save, once for the saves that cannot happen.
    EXPECT_EQ(Env.Ui.Popups.size(), 2u);
}

// A save of the previous version is raised by the ladder as it loads: its one update popup and gift.
TEST_F(StateLoaderTest, OlderSaveIsRaisedAsItLoads) {
    auto progress = PersistenceTesting::LateGameProgress();
    progress->SavegameVersion = 62;
    // Read before loading, so the gift shows up as a difference of 100 whatever amount the sample
    // progress holds.
    const int premium = progress->MetaState->Premium;
    WriteEncipheredFile(SaveFile(0), ProgressJson::Write(*progress));
    Boot();
    EXPECT_EQ(Game::Run::Root()->SavegameVersion, 63);
    EXPECT_EQ(Game::Run::Root()->MetaState->Premium, premium + 100);
    // The sample progress stands at level 1312; raising the version must not disturb the home
    // game.
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 1312);
    ASSERT_FALSE(Env.Ui.Popups.empty());
    EXPECT_NE(Env.Ui.Popups[0].RewardDisplay, nullptr) << "the update popup shows its gift";
}

TEST_F(StateLoaderTest, UnusableCipherSettingStopsTheStartAndTouchesNothing) {
    WriteEncipheredFile(SaveFile(0), ProgressJson::Write(*PersistenceTesting::LateGameProgress()));
    // The enciphered bytes as written, to prove later that the file was left exactly as it was.
    const std::string original = ReadBytes(SaveFile(0));
    SavegameController::ResetForTests(); // no configured key: the setting is read
    ::setenv("VELMORA_SAVE_KEY", "too short", 1);
    ::setenv("VELMORA_SAVE_IV", "0123456789abcdef", 1);
    // A bad setting has to stop the start. Treating it as an unreadable save would rename a good
    // file aside and begin a new game. EXPECT_THROW carries on after a failure, so the variables,
    // which belong to the whole process, are unset either way.
    EXPECT_THROW(Boot(), std::runtime_error);
    ::unsetenv("VELMORA_SAVE_KEY");
    ::unsetenv("VELMORA_SAVE_IV");
    EXPECT_EQ(Folder.Names(), std::set<std::string>{"progress.dat_0"});
    EXPECT_EQ(ReadBytes(SaveFile(0)), original);
}

TEST_F(StateLoaderTest, LegacyFileNextToASaveIsIgnoredAndStays) {
    WriteEncipheredFile(SaveFile(0), ProgressJson::Write(*PersistenceTesting::LateGameProgress()));
    // Readable on its own, with an amount of money in it, so it could be picked up if the loader
    // looked at it.
    WriteBytes(Folder / "savegame.json", R"({"Money":1.0})");
    Boot();
    // Level 1312 comes from the enciphered save, which proves that this one was loaded.
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 1312);
    EXPECT_EQ(ReadBytes(Folder / "savegame.json"), R"({"Money":1.0})");
    EXPECT_FALSE(Env.Logged("legacy"));
}

} // namespace
