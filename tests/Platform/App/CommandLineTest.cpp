/*
 * Feeds argument lists to the command line parser of two programs, the game and the simulator, and
 * checks the action it picks, the values it stores and the error text. The tests are mostly
 * tables: each row is parsed from scratch and compared with its expected result. Both programs
 * share one parser, and the program passed in decides which options exist, so an option of the
 * simulator alone is an unknown option to the game. The usage text is held to the same split.
 */
#include "Platform/App/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Platform::CommandLine;
using Action = CommandLine::Action;
using Program = CommandLine::Program;

// One row of the table for both programs. The meaning of text depends on the action, so a row that
// expects Fail says nothing about the folder or the seconds.
struct Case {
    Program program;
    std::vector<std::string_view> args;
    Action action;
    // For Fail: a piece of the message; otherwise the data folder ("" for none).
    std::string text;
    // Rows without --seconds rely on this default: the parser has to leave its own value at 0 when
    // the option is not given.
    double seconds = 0.0;
};

// The rows fix these rules: a repeated option keeps its last value, help wins over version, and an
// error wins over help. A value may start with one dash, so "-odd-name" is a folder and "-5" gets
// as far as the range check, while "--version" after --data-dir counts as a missing value.
TEST(CommandLineTest, ParsesBothProgramsOptionsByOneSetOfRules) {
    // Limits are tested on both sides: 31536000 seconds pass and 31536001 fail. Numbers have to be
    // used up whole ("10s" fails), finite ("inf" and "nan" fail) and within their type ("1e400" is
    // too large for a double, twenty nines for 64 bits).
    const Case cases[] = {
        {Program::Game, {}, Action::Run, ""},
        {Program::Game, {"--data-dir", "/tmp/v"}, Action::Run, "/tmp/v"},
        {Program::Game, {"--data-dir", "a", "--data-dir", "b"}, Action::Run, "b"},
        {Program::Game, {"--data-dir", "-odd-name"}, Action::Run, "-odd-name"},
        {Program::Game, {"--version"}, Action::ShowVersion, ""},
        {Program::Game, {"--version", "--help"}, Action::ShowHelp, ""},
        {Program::Game, {"-h"}, Action::ShowHelp, ""},
        {Program::Sim, {"--seconds", "10"}, Action::Run, "", 10.0},
        {Program::Sim, {"--seconds", "0.25", "--data-dir", "d"}, Action::Run, "d", 0.25},
        {Program::Sim, {"--seconds", "1e3"}, Action::Run, "", 1000.0},
        {Program::Sim, {"--seconds", "31536000"}, Action::Run, "", 31536000.0},
        {Program::Sim, {"--version"}, Action::ShowVersion, ""},

        {Program::Game, {"--bogus"}, Action::Fail, "unknown option '--bogus'"},
        {Program::Game, {"--seconds", "10"}, Action::Fail, "unknown option '--seconds'"},
        {Program::Game, {"extra"}, Action::Fail, "unexpected argument 'extra'"},
        {Program::Game, {"--data-dir"}, Action::Fail, "missing value for --data-dir"},
        {Program::Game, {"--data-dir", "--version"}, Action::Fail, "missing value for --data-dir"},
        {Program::Game, {"--data-dir", ""}, Action::Fail, "empty"},
        {Program::Game, {"--help", "--bogus"}, Action::Fail, "unknown option '--bogus'"},
        {Program::Sim, {"--seconds"}, Action::Fail, "missing value for --seconds"},
        {Program::Sim, {"--seconds", "ten"}, Action::Fail, "got 'ten'"},
        {Program::Sim, {"--seconds", "10s"}, Action::Fail, "got '10s'"},
        {Program::Sim, {"--seconds", ""}, Action::Fail, "got ''"},
        {Program::Sim, {"--seconds", "inf"}, Action::Fail, "got 'inf'"},
        {Program::Sim, {"--seconds", "nan"}, Action::Fail, "got 'nan'"},
        {Program::Sim, {"--seconds", "1e400"}, Action::Fail, "got '1e400'"},
        {Program::Sim, {"--seconds", "-5"}, Action::Fail, "between 0 and 31536000, got '-5'"},
        {Program::Sim, {"--seconds", "31536001"}, Action::Fail, "between 0 and 31536000"},
        {Program::Game, {"--script", "play.txt"}, Action::Fail, "unknown option '--script'"},
        {Program::Game, {"--screenshot", "end.png"}, Action::Fail, "unknown option '--screenshot'"},
        {Program::Sim, {"--script"}, Action::Fail, "missing value for --script"},
        {Program::Sim, {"--script", "--seconds", "5"}, Action::Fail, "missing value for --script"},
        {Program::Sim, {"--script", ""}, Action::Fail, "--script needs a file"},
        {Program::Sim, {"--screenshot", ""}, Action::Fail, "--screenshot needs a file"},
        {Program::Game, {"--start-time", "1700000000"}, Action::Fail, "unknown option '--start-time'"},
        {Program::Sim, {"--start-time"}, Action::Fail, "missing value for --start-time"},
        {Program::Sim, {"--start-time", "-1"}, Action::Fail, "between 0 and 253402300799, got '-1'"},
        {Program::Sim, {"--start-time", "253402300800"}, Action::Fail, "got '253402300800'"},
        {Program::Sim, {"--start-time", "1.5"}, Action::Fail, "whole unix seconds"},
        {Program::Sim, {"--start-time", "99999999999999999999"}, Action::Fail, "got '99999999999999999999'"},
        {Program::Sim, {"--start-time", ""}, Action::Fail, "got ''"},
        {Program::Game, {"--backend"}, Action::Fail, "missing value for --backend"},
        {Program::Game, {"--backend", "localhost:8787"}, Action::Fail, "an http:// or https:// address"},
        {Program::Sim, {"--backend", "ftp://host"}, Action::Fail, "got 'ftp://host'"},
    };
    for (const Case& c : cases) {
        std::string line = c.program == Program::Game ? "velmora" : "velmora-sim";
        for (std::string_view a : c.args) {
            // The brackets keep an empty argument visible in the trace, as in "velmora-sim
            // [--seconds] []".
            line += " [" + std::string(a) + "]";
        }
        SCOPED_TRACE(line);
        const CommandLine parsed = CommandLine::Parse(c.program, c.args);
        // The action decides which fields mean anything, so a wrong one ends the test here instead
        // of comparing the rest.
        ASSERT_EQ(parsed.action, c.action) << parsed.error;
        if (c.action == Action::Fail) {
            // Only a piece of the message is compared, so its wording can change around the part
            // that names the option or the bad value.
            EXPECT_NE(parsed.error.find(c.text), std::string::npos) << parsed.error;
            continue;
        }
        // An unset folder is read as "", which is what rows without one expect. No row can confuse
        // the two, as an empty --data-dir is refused earlier.
        EXPECT_EQ(parsed.dataDir.value_or("").string(), c.text);
        // Exact comparison works because the expected values, such as 0.25 and 31536000, have
        // exact double representations.
        EXPECT_EQ(parsed.seconds, c.seconds);
    }
}

// Parsing only stores the paths: the test creates none of these files and the action is still Run.
// The fourth row repeats --screenshot with another option in between, and "b.png", the later one,
// stays.
TEST(CommandLineTest, TheSimTakesAScriptAndAScreenshotFile) {
    struct FileCase {
        std::vector<std::string_view> args;
        std::string script;
        std::string screenshot;
    };
    const FileCase cases[] = {
        {{}, "", ""},
        {{"--script", "play.txt", "--seconds", "3"}, "play.txt", ""},
        {{"--screenshot", "out/end.png"}, "", "out/end.png"},
        {{"--screenshot", "a.png", "--script", "s", "--screenshot", "b.png"}, "s", "b.png"},
        {{"--script", "-odd"}, "-odd", ""},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.script + " / " + c.screenshot);
        const CommandLine parsed = CommandLine::Parse(Program::Sim, c.args);
        ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
        EXPECT_EQ(parsed.script.value_or("").string(), c.script);
        EXPECT_EQ(parsed.screenshot.value_or("").string(), c.screenshot);
    }
}

// The address is stored as text exactly as given, and stays unset without the option, so a caller
// can tell "no backend" from any address.
TEST(CommandLineTest, BothProgramsTakeTheBackendsAddress) {
    for (const Program program : {Program::Game, Program::Sim}) {
        const std::vector<std::string_view> none;
        EXPECT_FALSE(CommandLine::Parse(program, none).backendUrl.has_value());
        const std::vector<std::string_view> given{"--backend", "http://127.0.0.1:8787"};
        EXPECT_EQ(CommandLine::Parse(program, given).backendUrl, std::optional<std::string>("http://127.0.0.1:8787"));
        EXPECT_NE(CommandLine::Usage(program).find("--backend URL"), std::string::npos);
    }
}

TEST(CommandLineTest, TheSimTakesTheDeviceTimeItStartsAt) {
    struct StartCase {
        std::vector<std::string_view> args;
        // Kept optional in the comparison, unlike the paths above, because 0 is a valid start time
        // and must not be taken for "not given".
        std::optional<int64_t> startTime;
    };
    // Covers both ends of the accepted range, 0 and 253402300799. The upper one does not fit in 32
    // bits, so the value has to stay 64 bits wide all the way through.
    const StartCase cases[] = {
        {{}, std::nullopt},
        {{"--start-time", "1700000000"}, 1'700'000'000},
        {{"--start-time", "0"}, 0},
        {{"--start-time", "253402300799"}, 253'402'300'799},
        {{"--start-time", "1", "--start-time", "2"}, 2},
    };
    for (const StartCase& c : cases) {
        // back() on an empty vector is undefined, so the row without arguments gets a label of its
        // own.
        SCOPED_TRACE(c.args.empty() ? std::string("none") : std::string(c.args.back()));
        const CommandLine parsed = CommandLine::Parse(Program::Sim, c.args);
        ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
        EXPECT_EQ(parsed.startTime, c.startTime);
    }
}

// Searches both texts for each option: the simulator's has to contain its own, and the game's must
// not mention them.
TEST(CommandLineTest, UsageNamesEachProgramsOwnOptions) {
    const std::string game = CommandLine::Usage(Program::Game);
    const std::string sim = CommandLine::Usage(Program::Sim);
    EXPECT_NE(game.find("--data-dir DIR"), std::string::npos);
    EXPECT_EQ(game.find("--seconds"), std::string::npos);
    EXPECT_NE(sim.find("--seconds N"), std::string::npos);
    EXPECT_NE(sim.find("--data-dir DIR"), std::string::npos);
    // Besides options, the list holds pieces of the script language, such as "tap <widget path>",
    // so the simulator's usage has to describe its script commands as well.
    for (const char* option : {"--script FILE", "--screenshot FILE", "--start-time UNIXSECONDS", "tap <widget path>",
                               "hold <widget path>", "the back key", "screenshot <file.png>", "away <seconds>"}) {
        EXPECT_NE(sim.find(option), std::string::npos) << option;
        EXPECT_EQ(game.find(option), std::string::npos) << option;
    }

    // In this form the first entry is the program's name and the count of 3 includes it. The
    // parser has to skip it, or "velmora" would fail as an unexpected argument.
    const char* argv[] = {"velmora", "--data-dir", "x"};
    EXPECT_EQ(CommandLine::Parse(Program::Game, 3, argv).dataDir, std::filesystem::path("x"));
}

} // namespace
