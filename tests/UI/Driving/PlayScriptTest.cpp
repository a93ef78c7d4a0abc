/*
 * Parses small play scripts and compares the outcome with results written out by hand: timed
 * actions when the text is accepted, a message when it is not. Parse takes the text, a name to put
 * in messages and a place for the error, and gives an empty optional when a line is refused. Load
 * does the same for a file and uses its path as that name. The cases run from accepted spellings
 * through end times and refusals to reading from disk.
 */
#include "UI/Driving/PlayScript.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using UI::Driving::PlayScript;
using Verb = PlayScript::Verb;

TEST(PlayScriptTest, ReadsEveryActionWithItsLineAndLeavesOutCommentsAndBlankLines) {
    const std::string text = "# a short session\n"
                             "\n"
                             "0 screenshot start.png\r\n"
                             "  1.5\ttap  MainScreen/TopPanel/CollectButton  \n"
                             "2 hold MainScreen/FieldHoldDown 3\n"
                             "   # indented comment\n"
                             "5 back\n"
                             "5 away 3600\n"
                             "5 tap MainScreen/With Space/Name\n"
                             "5 drag MainScreen/Popups/List 0 -600.5 0.5\n"
                             "6e0 screenshot shots/end of run.png";
    std::string error;
    const std::optional<PlayScript> script = PlayScript::Parse(text, "play.txt", &error);
    ASSERT_TRUE(script.has_value()) << error;
    struct Expected {
        int line;
        double time;
        Verb verb;
        std::string argument;
        double seconds;
        float dy = 0.0f;
    };
    // The three numbers after a drag's path are the way across, the way down and the seconds, so
    // "0 -600.5 0.5" gives dx 0, dy -600.5 and 0.5 seconds.
    const Expected expected[] = {
        {3, 0.0, Verb::Screenshot, "start.png", 0.0},
        {4, 1.5, Verb::Tap, "MainScreen/TopPanel/CollectButton", 0.0},
        {5, 2.0, Verb::Hold, "MainScreen/FieldHoldDown", 3.0},
        {7, 5.0, Verb::Back, "", 0.0},
        {8, 5.0, Verb::Away, "", 3600.0},
        {9, 5.0, Verb::Tap, "MainScreen/With Space/Name", 0.0},
        {10, 5.0, Verb::Drag, "MainScreen/Popups/List", 0.5, -600.5f},
        {11, 6.0, Verb::Screenshot, "shots/end of run.png", 0.0},
    };
    // A wrong count has to stop the test here, since the loop below indexes the actions by the
    // size of the table.
    ASSERT_EQ(script->Actions().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const PlayScript::Action& action = script->Actions()[i];
        EXPECT_EQ(action.line, expected[i].line);
        // Exact comparison works because times such as 1.5 have an exact binary form.
        EXPECT_EQ(action.time, expected[i].time);
        EXPECT_EQ(action.verb, expected[i].verb);
        EXPECT_EQ(action.argument, expected[i].argument);
        EXPECT_EQ(action.seconds, expected[i].seconds);
        EXPECT_EQ(action.dx, 0.0f);
        EXPECT_EQ(action.dy, expected[i].dy);
    }
    EXPECT_TRUE(script->TakesScreenshots());
    // The drag that starts at 5 is over at 5.5, before the screenshot at 6, which adds no time of
    // its own.
    EXPECT_EQ(script->EndTime(), 6.0);
}

// The end is the last action's time plus its length if it is a hold or a drag: 7 + 2.5 = 9.5 and 4
// + 1.5 = 5.5. A script without actions ends at 0.
TEST(PlayScriptTest, TheRunEndsWhenTheLastActionIsOver) {
    struct Case {
        const char* text;
        double end;
        bool screenshots;
    };
    const Case cases[] = {
        {"", 0.0, false},
        {"# nothing to do\n\n", 0.0, false},
        {"4 tap A/B\n7 hold A/B 2.5\n", 9.5, false},
        {"4 drag A/B 0 -300 1.5\n", 5.5, false},
        // An absence takes no game time.
        {"3 away 100000\n", 3.0, false},
        {"1 screenshot a.png\n2 back\n", 2.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<PlayScript> script = PlayScript::Parse(c.text, "s", &error);
        ASSERT_TRUE(script.has_value()) << error;
        EXPECT_EQ(script->EndTime(), c.end);
        EXPECT_EQ(script->TakesScreenshots(), c.screenshots);
    }
}

TEST(PlayScriptTest, AMalformedLineIsRefusedWithItsFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Order is checked before overlap: after a hold from 5 to 7, time 4 gets the order message and
    // time 6 the overlap message. The words inf and nan, and 1e400, which overflows a double, are
    // reported as no time at all, whereas -1 and 31536001 are read as numbers and fail the range.
    const Case cases[] = {
        {"tap MainScreen/X", "s.txt:1: 'tap' is not a time in seconds"},
        {"# fine\n1 back\nten back", "s.txt:3: 'ten' is not a time in seconds"},
        {"5", "s.txt:1: an action must follow the time"},
        {"5 jump", "s.txt:1: unknown action 'jump': one of tap, hold, drag, back, screenshot, away"},
        {"5 TAP A", "s.txt:1: unknown action 'TAP'"},
        {"-1 back", "s.txt:1: a time in seconds must lie between 0 and 31536000, got '-1'"},
        {"inf back", "s.txt:1: 'inf' is not a time in seconds"},
        {"nan back", "s.txt:1: 'nan' is not a time in seconds"},
        {"1e400 back", "s.txt:1: '1e400' is not a time in seconds"},
        {"31536001 back", "s.txt:1: a time in seconds must lie between 0"},
        {"1,5 back", "s.txt:1: '1,5' is not a time in seconds"},
        {"5 back\n3 back", "s.txt:2: time 3 comes before 5, the time of line 1"},
        {"5 hold A 2\n6 back", "s.txt:2: time 6 falls in the hold of line 1, which lasts until 7"},
        {"5 hold A 2\n4 back", "s.txt:2: time 4 comes before 5, the time of line 1"},
        {"1 tap", "s.txt:1: tap needs a widget path"},
        {"1 hold", "s.txt:1: hold needs a widget path and the seconds"},
        {"1 hold MainScreen/FieldHoldDown", "s.txt:1: hold needs a widget path and the seconds"},
        {"1 hold A long", "s.txt:1: 'long' is not a number of seconds to hold"},
        {"1 hold A -2", "s.txt:1: a number of seconds to hold must lie between 0"},
        {"5 drag A 0 -300 1\n5.5 back", "s.txt:2: time 5.5 falls in the drag of line 1, which lasts until 6"},
        {"1 drag", "s.txt:1: drag needs a widget path, how far across and down"},
        {"1 drag A 0 -300", "s.txt:1: drag needs a widget path, how far across and down"},
        {"1 drag A up -300 1", "s.txt:1: 'up' is not a distance to drag"},
        {"1 drag A 0 nan 1", "s.txt:1: 'nan' is not a distance to drag"},
        {"1 drag A 0 -20000 1", "s.txt:1: '-20000' is not a distance to drag"},
        {"1 drag A 0 -300 -1", "s.txt:1: a number of seconds to drag must lie between 0"},
        {"1 back now", "s.txt:1: back takes nothing after it, got 'now'"},
        {"1 screenshot", "s.txt:1: screenshot needs a file"},
        {"1 away", "s.txt:1: away needs the seconds to be away"},
        {"1 away 5 minutes", "s.txt:1: away takes only the seconds, got 'minutes' after them"},
        {"1 away soon", "s.txt:1: 'soon' is not a number of seconds to be away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(PlayScript::Parse(c.text, "s.txt", &error).has_value());
        // Searching backwards from position 0 can match nowhere but at the start, so this is a
        // prefix test. It lets a row leave out the tail of a long message, as the TAP row does
        // with the list of actions.
        EXPECT_EQ(error.rfind(c.message, 0), 0U) << error;
    }
}

TEST(PlayScriptTest, LoadReadsTheFileAndNamesItInMessages) {
    const std::filesystem::path dir = TestOutput::Folder() / "PlayScript";
    // An output stream creates a file but not its folder. The call also succeeds when the folder
    // is left over from an earlier run.
    std::filesystem::create_directories(dir);
    // The streams that fill these two files are temporaries, closed at the end of their
    // statements, so the text is written out before Load opens it.
    const std::filesystem::path good = dir / "good.txt";
    const std::filesystem::path bad = dir / "bad.txt";
    { std::ofstream(good) << "1 back\n2 tap MainScreen/FieldHoldDown\n"; }
    { std::ofstream(bad) << "1 back\n2 tapp MainScreen/FieldHoldDown\n"; }
    std::string error;
    const std::optional<PlayScript> script = PlayScript::Load(good, &error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->Actions().size(), 2U);

    EXPECT_FALSE(PlayScript::Load(bad, &error).has_value());
    EXPECT_EQ(error.rfind(bad.string() + ":2: unknown action 'tapp'", 0), 0U) << error;
    EXPECT_FALSE(PlayScript::Load(dir / "missing.txt", &error).has_value());
    // The wording for a file that cannot be read is left open; the message has to name the file.
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
}

} // namespace
