/*
 * Runs the built velmora-sim program as a child process and judges it from outside, by its exit
 * status, its one-line JSON summary on stdout, its messages on stderr and the files it leaves in
 * its data folder. Status 0 stands for a run that ended properly, 2 for arguments or a script
 * refused before any play, and 1 for a failure after the arguments were accepted. Each test works
 * in a folder of its own that is emptied first, because the program continues whatever save it
 * finds there. Tests that read or reuse a save pass a fixed cipher key, so that a second run, or
 * the test itself, can decrypt it.
 */
#include "Tools/ChildProcess.h"

#include "Game/GameState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Render/Png.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

using Tools::ChildProcess;

// The path is worked out on the first call and kept in the static, so later calls return a
// reference to the same object.
const std::filesystem::path& Sim() {
    static const std::filesystem::path path = ChildProcess::BuiltProgram("velmora-sim");
    return path;
}

// Removes what an earlier run left but does not create the folder again. Tests that write files
// here create it themselves; the others pass a "data" path below it that does not exist yet and
// leave its creation to the program.
std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path dir = TestOutput::Folder() / "VelmoraSim" / name;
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
    // 500 steps for 10 s make a step 0.02 s long. 10.05 s hold 502.5 steps, of which the 502 whole
    // ones are counted, while gameTime still reports the full 10.05. Leaving out --seconds plays
    // nothing, just like 0.
    const Case cases[] = {
        {{"--seconds", "10"}, 500, 10.0},
        {{"--seconds", "10.05"}, 502, 10.05},
        {{"--seconds", "0"}, 0, 0.0},
        {{}, 0, 0.0},
    };
    // One data folder serves all four cases, so the later ones start on the data of the earlier
    // ones. The summary has to count its own run only: the second case expects 502 steps, not
    // 1002.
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
        // This has to come before the newline check: for an empty string size() - 1 wraps round to
        // npos, which is also what find returns, and the check would pass on no output at all.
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
        // Both accessors return an optional, and an empty one equals no number, so a member of the
        // wrong type fails the comparison. The game time is compared exactly, so 10.05 must
        // survive being printed and parsed again.
        EXPECT_EQ(steps->AsInt64(), c.steps);
        EXPECT_EQ(gameTime->AsDouble(), c.gameTime);
        EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
    }
}

// Arguments that cannot be understood give status 2; a well-formed command line whose data folder
// cannot be used gives 1. In both cases stdout stays empty, so a reader of the summary gets
// nothing to parse.
TEST(VelmoraSimTest, BadCommandLinesFailWithAMessageAndNoSummary) {
    // A regular file, passed as the data folder by the last case: the path exists but cannot hold
    // the program's files.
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

// Both runs need the same folder and the same cipher key, since the second has to decrypt what the
// first one wrote.
TEST(VelmoraSimTest, PlaysTheHomeGameAndASecondRunContinuesTheSave) {
    const std::filesystem::path folder = FreshFolder("Plays") / "data";
    // The save cipher of this test, not the installation's.
    const std::vector<ChildProcess::EnvChange> env = {{"VELMORA_SAVE_KEY", "sim-test-key-0123456789abcdefghi"},
                                                      {"VELMORA_SAVE_IV", "sim-test-iv-0123"}};
    // Plays 60 s and returns the parsed summary. It returns a value, so gtest's ASSERT macros
    // cannot be used here; output that does not parse is recorded as a failure and replaced by an
    // empty object, which the lookups below can still search.
    const auto run = [&] {
        const ChildProcess::Result r =
            ChildProcess::Run(Sim(), {"--seconds", "60", "--data-dir", folder.string()}, env);
        EXPECT_EQ(r.status, 0) << r.err;
        std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out);
        EXPECT_TRUE(summary.has_value() && summary->IsObject()) << r.out;
        return summary.value_or(Platform::JsonValue::MakeObject());
    };
    // A missing or non-numeric member is reported by name and read as -1.0, which lies below each
    // of the lower bounds checked on the first run.
    const auto number = [](const Platform::JsonValue& summary, const char* member) {
        const Platform::JsonValue* value = summary.Find(member);
        EXPECT_TRUE(value != nullptr && value->IsNumber()) << member;
        return value != nullptr && value->IsNumber() ? value->AsDouble().value_or(-1.0) : -1.0;
    };

    const Platform::JsonValue first = run();
    EXPECT_GE(number(first, "level"), 1.0);
    // Money may still lie uncollected when the run ends, so the sum of the two members is checked
    // and not either one alone.
    EXPECT_GT(number(first, "money") + number(first, "uncollectedMoney"), 0.0) << first.Write();
    EXPECT_EQ(number(first, "numAscensions"), 0.0);
    EXPECT_GE(number(first, "premium"), 0.0);
    EXPECT_GE(number(first, "maxLevel"), 0.0);
    const Platform::JsonValue* sparks = first.Find("sparks");
    ASSERT_TRUE(sparks != nullptr && sparks->IsArray()) << first.Write();
    // The size is asserted before the first item is read. An entry that is not an integer becomes
    // 0 and fails the check for at least 1.
    ASSERT_EQ(sparks->Size(), 6u);
    EXPECT_GE(sparks->Items()[0].AsInt64().value_or(0), 1);

    // The same folder: the run goes on from the first one's save instead of starting over.
    const Platform::JsonValue second = run();
    // The level may stay where it was, but the total of collected and uncollected money must have
    // grown strictly.
    EXPECT_GE(number(second, "level"), number(first, "level"));
    EXPECT_GT(number(second, "money") + number(second, "uncollectedMoney"),
              number(first, "money") + number(first, "uncollectedMoney"))
        << first.Write() << "\n"
        << second.Write();
}

// The temporary stream is closed at the end of its statement, so the whole text is in the file
// before a child process opens it. A std::string is written by its length, so zero bytes inside it
// are kept, which the binary script below relies on.
std::filesystem::path WriteScript(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / name;
    std::ofstream(file) << text;
    return file;
}

// Output that does not parse and a missing member both fail here, with the output in the message.
// A member that is not a number passes that check but comes back as -1.0, which the caller's
// comparison then catches. The number is read before returning because the pointer leads into the
// local summary.
double SummaryNumber(const std::string& out, const char* member) {
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(out);
    const Platform::JsonValue* value = summary.has_value() ? summary->Find(member) : nullptr;
    EXPECT_NE(value, nullptr) << member << " in " << out;
    return value != nullptr ? value->AsDouble().value_or(-1.0) : -1.0;
}

TEST(VelmoraSimTest, AScriptPlaysTheScreenAtItsTimesAndTheRunLastsUntilItsEnd) {
    const std::filesystem::path dir = FreshFolder("Script");
    const std::filesystem::path mid = dir / "mid.png";
    const std::filesystem::path end = dir / "end.png";
    // The script opens with a comment line and has two actions at second 2, the screenshot
    // standing before the tap. Its last action is at 4, which sets the shortest possible run. The
    // 120 of the away action does not show up in the expected game time, which stays at 4.0.
    const std::filesystem::path script = WriteScript(dir, "play.txt",
                                                     "# a short session\n"
                                                     "0.5 hold MainScreen/FieldHoldDown 1.5\n"
                                                     "2 screenshot " +
                                                         mid.string() +
                                                         "\n"
                                                         "2 tap MainScreen/TopPanel/ShopButton\n"
                                                         "2.5 back\n"
                                                         "3 away 120\n"
                                                         "4 back\n");
    struct Case {
        const char* seconds;
        double gameTime;
    };
    // The run lasts until the last action or --seconds, whichever is later.
    const Case cases[] = {{"3", 4.0}, {"6", 6.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The pictures are deleted before each case, so the ones read below can only come from
        // this run. The data folder is kept, and the second case plays on from the first one's
        // save.
        std::filesystem::remove(mid);
        std::filesystem::remove(end);
        const ChildProcess::Result r =
            ChildProcess::Run(Sim(), {"--script", script.string(), "--seconds", c.seconds, "--screenshot", end.string(),
                                      "--data-dir", (dir / "data").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(SummaryNumber(r.out, "gameTime"), c.gameTime);
        // At 50 steps a second, the 4 s run makes 200 steps and the 6 s run 300.
        EXPECT_EQ(SummaryNumber(r.out, "steps"), c.gameTime * 50.0);
        // The script's own screenshot and the one asked for by --screenshot must both be readable
        // PNG files of the same size.
        for (const std::filesystem::path& picture : {mid, end}) {
            std::string error;
            const std::optional<Platform::PngPicture> read = Platform::ReadPngFile(picture, &error);
            ASSERT_TRUE(read.has_value()) << error;
            EXPECT_EQ(read->width, 540);
            EXPECT_EQ(read->height, 960);
        }
    }
}

// What is wrong with the script decides when it is refused. A file that cannot be read or parsed
// is turned down before the game starts: status 2, no summary, no saved files. A widget that does
// not exist is noticed only when its action is due, so the game has run by then: status 1, and a
// summary that ends at that moment.
TEST(VelmoraSimTest, AScriptThatCannotPlayIsRefusedWithItsFileAndLine) {
    const std::filesystem::path dir = FreshFolder("ScriptErrors");
    const std::filesystem::path malformed = WriteScript(dir, "malformed.txt", "1 back\n\n3 jump\n");
    const std::filesystem::path missingWidget =
        WriteScript(dir, "missing-widget.txt", "1 tap MainScreen/NoSuchButton\n5 back\n");
    // Files no script is made of: none may hold the start up or be read whole.
    const std::filesystem::path fifo = dir / "fifo.txt";
    // Opening a FIFO for reading normally blocks until a writer opens it, and nothing here writes
    // to it. A program that opened it without looking at its type first would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path endless = dir / "endless.txt";
    // The expected message speaks of a character device, so the type check has to look at the
    // target of the link and not at the link itself. Reading /dev/zero would never reach an end.
    std::filesystem::create_symlink("/dev/zero", endless);
    const std::filesystem::path huge = WriteScript(dir, "huge.txt", "1 back\n");
    // 32 << 30 is 34359738368, the figure the message must quote. The shift is done in uintmax_t
    // because it would overflow an int. The file begins with a valid action, so its size is the
    // only reason to refuse it.
    std::filesystem::resize_file(huge, std::uintmax_t{32} << 30);
    // The length is passed because the text holds a zero byte: built from the bare literal, the
    // string would stop after two of its ten bytes.
    const std::filesystem::path binary = WriteScript(dir, "binary.txt", std::string("\x01\xff\x00 tap \x80\n", 10));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
        // Whether the game ran (and saved) before the refusal.
        bool ran;
        double gameTime;
    };
    // The last two cases fail during or after play. The tap due at 1 s ends its run at game time
    // 1.0 in spite of --seconds 10 and the action at 5 s, and the screenshot that cannot be
    // written is noticed after the full 0.5 s.
    const Case cases[] = {
        {"malformed line",
         {"--script", malformed.string()},
         2,
         malformed.string() + ":3: unknown action 'jump'",
         false,
         0.0},
        {"missing file", {"--script", (dir / "nothing.txt").string()}, 2, "Cannot read the play script", false, 0.0},
        {"FIFO",
         {"--script", fifo.string()},
         2,
         "velmora-sim: Cannot read the play script " + fifo.string() + ": it is a FIFO, not a regular file",
         false,
         0.0},
        {"endless device",
         {"--script", endless.string()},
         2,
         "it is a character device, not a regular file",
         false,
         0.0},
        {"folder", {"--script", dir.string()}, 2, "it is a folder, not a regular file", false, 0.0},
        {"huge sparse file", {"--script", huge.string()}, 2, "it holds 34359738368 bytes, more than the", false, 0.0},
        {"binary file", {"--script", binary.string()}, 2, binary.string() + ":1: ", false, 0.0},
        {"missing widget",
         {"--script", missingWidget.string(), "--seconds", "10"},
         1,
         missingWidget.string() + ":1: no widget 'MainScreen/NoSuchButton': 'MainScreen' has no child 'NoSuchButton'",
         true,
         1.0},
        {"screenshot nowhere",
         {"--seconds", "0.5", "--screenshot", (dir / "no-such-folder" / "end.png").string()},
         1,
         "cannot take a screenshot",
         true,
         0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path data = dir / "data";
        // Each case starts without a data folder, so prefs.json, if it is there afterwards, was
        // written by this run. Its presence is what tells whether the game ran.
        std::filesystem::remove_all(data);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data.string()});
        const ChildProcess::Result r = ChildProcess::Run(Sim(), args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::exists(data / "prefs.json"), c.ran);
        if (c.ran) {
            EXPECT_EQ(SummaryNumber(r.out, "gameTime"), c.gameTime);
        } else {
            EXPECT_EQ(r.out, "");
        }
    }
}

// A run that could not start or whose last save wrote nothing fails, with the reason; a summary is printed only
// for a run that played.
TEST(VelmoraSimTest, ExitsNonZeroWithTheReasonWhenTheGameCouldNotStartOrSave) {
    // The folder laid out here serves the second case: with XDG_CONFIG_HOME pointing at config,
    // the program looks for its cipher setting in velmora/save-cipher and finds a FIFO there. That
    // case also removes the two key variables, so that the setting has to come from the file.
    const std::filesystem::path dir = FreshFolder("Failures");
    const std::filesystem::path config = dir / "config";
    std::filesystem::create_directories(config / "velmora");
    ASSERT_EQ(::mkfifo((config / "velmora" / "save-cipher").c_str(), 0600), 0);
    const std::vector<ChildProcess::EnvChange> testKey = {{"VELMORA_SAVE_KEY", "sim-test-key-0123456789abcdefghi"},
                                                          {"VELMORA_SAVE_IV", "sim-test-iv-0123"}};
    struct Case {
        const char* name;
        std::vector<ChildProcess::EnvChange> env;
        // Each write of the program is held to this size (0: no limit), as a full disk would hold it.
        rlim_t fileSizeLimit;
        std::string err;
        bool summary;
    };
    // The first two cases fail before any play and print no summary. The third has a valid key and
    // plays its second, and only the save fails, so it prints a summary and still exits with 1.
    const Case cases[] = {
        {"cipher key of the wrong length",
         {{"VELMORA_SAVE_KEY", "short"}, {"VELMORA_SAVE_IV", "sim-test-iv-0123"}},
         0,
         "velmora-sim: the game could not start: the save cipher setting is unusable: the save cipher key must be 32 "
         "ASCII characters",
         false},
        {"cipher setting that is a FIFO",
         {{"VELMORA_SAVE_KEY", std::nullopt}, {"VELMORA_SAVE_IV", std::nullopt}, {"XDG_CONFIG_HOME", config.string()}},
         0,
         "velmora-sim: the game could not start: the save cipher setting is unusable: Cannot read the save cipher "
         "setting " +
             (config / "velmora" / "save-cipher").string() + ": it is a FIFO, not a regular file",
         false},
        {"disk too full for the save", testKey, 512, "velmora-sim: the game could not save: Cannot write ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path data = dir / "data";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        // Resource limits are inherited by child processes, so the limit is set in this process,
        // the child is started, and the saved values are put back.
        rlimit original{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
        // Ignored signals stay ignored in the child: a write past the limit fails with EFBIG instead of ending it.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit != 0) {
            // Only the soft limit is lowered. Without privileges a process can raise its soft
            // limit up to the hard one again but cannot raise a lowered hard limit, so lowering
            // both could not be undone below.
            rlimit limited = original;
            limited.rlim_cur = c.fileSizeLimit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        // The child is started and waited for in two steps, because the limit must be lifted here
        // as soon as the child has inherited it; otherwise the test's own writes would be held to
        // 512 bytes as well.
        ChildProcess child(Sim(), {"--seconds", "1", "--data-dir", data.string()}, c.env);
        ::setrlimit(RLIMIT_FSIZE, &original);
        // The signal's handling is restored after the limit: with the default action back while
        // the limit still held, a write past it would end the test program.
        std::signal(SIGXFSZ, previousHandler);
        ASSERT_TRUE(child.Started());
        const ChildProcess::Result r = child.Wait(60.0);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(!r.out.empty(), c.summary) << r.out;
        // A save that failed must leave nothing under either of the two save names, not even a
        // file cut short.
        EXPECT_FALSE(std::filesystem::exists(data / "progress.dat_0"));
        EXPECT_FALSE(std::filesystem::exists(data / "progress.dat_1"));
    }
}

// A service manager's stop, a time-out or Ctrl+C ends a long run as a quit does: the run is saved, the summary
// printed, and the status is that of a run that ended.
TEST(VelmoraSimTest, ASignalEndsALongRunAsAQuitDoes) {
    // The same pair of texts is given to the child through its environment and used below to
    // decrypt its save in this process.
    const std::string key = "sim-test-key-0123456789abcdefghi";
    const std::string iv = "sim-test-iv-0123";
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        const std::string name = signalNumber == SIGTERM ? "SIGTERM" : "SIGINT";
        SCOPED_TRACE(name);
        const std::filesystem::path folder = FreshFolder("Signal" + name) / "data";
        // 100000 s of game time are far more than the run is meant to finish before the signal
        // reaches it.
        ChildProcess child(Sim(), {"--seconds", "100000", "--data-dir", folder.string()},
                           {{"VELMORA_SAVE_KEY", key}, {"VELMORA_SAVE_IV", iv}});
        ASSERT_TRUE(child.Started());
        // The log's first line is written once the host is up, after the signals were taken over.
        const std::string log = Tools::WaitForLogText(folder / "crash-report.log", "Started", 30.0);
        ASSERT_NE(log.find("Started"), std::string::npos) << "the run did not start within 30 s";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        child.Signal(signalNumber);
        // A guard against a run that never ends, not a measure of how fast it does.
        const ChildProcess::Result r = child.Wait(20.0);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("velmora-sim: " + name + " ended the run"), std::string::npos) << r.err;
        const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out);
        ASSERT_TRUE(summary.has_value() && summary->IsObject()) << r.out;
        // A game time below the requested one shows that the signal cut the run short and that it
        // did not simply reach its end.
        EXPECT_LT(SummaryNumber(r.out, "gameTime"), 100000.0);

        // The newer of the two files holds the state the summary reports.
        Game::Persistence::SavegameCryptography::Configure(
            *Game::Persistence::SaveCipherSetting::FromTexts(key, iv, nullptr));
        // Both files are tried, and one that does not decrypt or parse is passed over. Of two that
        // load, the higher SaveCount wins: with counts 3 and 4 the state saved as 4 is kept.
        std::shared_ptr<Game::Persistence::Progress> saved;
        for (const char* file : {"progress.dat_0", "progress.dat_1"}) {
            std::ifstream in(folder / file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::optional<std::string> text = Game::Persistence::SavegameCryptography::Decrypt(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            std::shared_ptr<Game::Persistence::Progress> progress =
                text ? Game::Persistence::ProgressJson::Read(*text) : nullptr;
            if (progress != nullptr && (saved == nullptr || progress->SaveCount > saved->SaveCount)) {
                saved = progress;
            }
        }
        // Reset before the assertion below, which leaves the test when it fails and would
        // otherwise leave this key configured for later tests in the same process.
        Game::Persistence::SavegameCryptography::ResetForTests();
        ASSERT_NE(saved, nullptr) << "no save that loads in " << folder;
        // The amounts are compared exactly: the last save and the summary must describe the same
        // moment, with no step played in between.
        EXPECT_EQ(saved->DefaultGameState->Money, SummaryNumber(r.out, "money"));
        EXPECT_EQ(saved->DefaultGameState->UncollectedMoney, SummaryNumber(r.out, "uncollectedMoney"));
    }
}

} // namespace
