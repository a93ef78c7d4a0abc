/*
 * Turns command-line arguments into a CommandLine record and holds the usage text for both
 * programs. The argc/argv overload of Parse wraps the arguments in views and hands them to the
 * span overload, which walks them once from left to right. A value option consumes the argument
 * after it, checks it and stores it, and the first bad argument ends the walk with Fail and a
 * message. Help and version requests are just noted during the walk and settled after it, so an
 * error later on the line still wins over them.
 */
#include "Platform/App/CommandLine.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace Platform {

namespace {

// A lone "-" or an empty text does not count as an option, so it is reported as an unexpected
// argument. The size test also has to come first because front() on an empty view is undefined.
bool LooksLikeOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

// Only a long option counts as a missing value, so that "--seconds -5" is told it is out of range.
bool LooksLikeLongOption(std::string_view arg) {
    return arg.starts_with("--");
}

// The quotes keep an empty or blank value visible in an error text: an empty argument shows as ''.
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Accepts a text only when the whole of it is one finite decimal number: "1.5" and "1e3" pass,
// while "5s", " 5" and "+5" do not. from_chars ignores the locale, so the decimal separator is a
// point on any machine.
std::optional<double> ParseSeconds(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The ptr test rejects trailing characters ("5s" stops at the s), and the finite test is
    // needed because from_chars also reads "inf" and "nan" as doubles.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Same whole-text rule as ParseSeconds, for decimal integers: "10.5" stops at the point and gives
// nullopt, and a number too large for int64_t fails through ec. A minus sign is read, so the range
// check is left to the caller.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

CommandLine CommandLine::Parse(Program program, std::span<const std::string_view> args) {
    CommandLine result;
    bool help = false;
    bool version = false;
    // Hands back a copy of result as it stands, so options read before the bad argument keep their
    // values in the failed record. Callers have to look at action before using the other fields.
    auto fail = [&result](std::string message) {
        result.action = Action::Fail;
        result.error = std::move(message);
        return result;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        // For Sim this test fails and the name is not among the value options either, so it ends
        // as an unknown option.
        if (arg == "--deliver-notifications" && program == Program::Game) {
            result.deliverNotifications = true;
            continue;
        }
        const bool simValue = arg == "--seconds" || arg == "--script" || arg == "--screenshot" || arg == "--start-time";
        // The simulation options count as value options for Sim alone; in the game "--seconds 5"
        // is refused as an unknown option before its value is looked at.
        const bool takesValue = arg == "--data-dir" || arg == "--backend" || (program == Program::Sim && simValue);
        if (!takesValue) {
            return fail(LooksLikeOption(arg) ? "unknown option " + Quoted(arg) : "unexpected argument " + Quoted(arg));
        }
        // An option right after would be taken for the value, and a typo'd line would run with a folder "--help".
        if (i + 1 >= args.size() || LooksLikeLongOption(args[i + 1])) {
            return fail("missing value for " + std::string(arg));
        }
        // Moving i onto the value keeps the next turn of the loop from reading it as an argument
        // of its own. A repeated option overwrites the earlier value, so the last one on the line
        // wins.
        const std::string_view value = args[++i];
        if (arg == "--data-dir") {
            if (value.empty()) {
                return fail("--data-dir needs a folder, got an empty text");
            }
            result.dataDir = std::filesystem::path(value);
        } else if (arg == "--backend") {
            // Checks the scheme prefix and nothing else; it is case-sensitive, and the rest of the
            // address is stored as given.
            if (!value.starts_with("http://") && !value.starts_with("https://")) {
                return fail("--backend needs an http:// or https:// address, got " + Quoted(value));
            }
            result.backendUrl = std::string(value);
        } else if (arg == "--script" || arg == "--screenshot") {
            if (value.empty()) {
                return fail(std::string(arg) + " needs a file, got an empty text");
            }
            (arg == "--script" ? result.script : result.screenshot) = std::filesystem::path(value);
        } else if (arg == "--start-time") {
            const std::optional<int64_t> startTime = ParseWholeNumber(value);
            // The null test comes first because dereferencing an empty optional is undefined. Both
            // bounds are allowed values.
            if (!startTime || *startTime < 0 || *startTime > MaxStartTime) {
                return fail("--start-time needs whole unix seconds between 0 and " + std::to_string(MaxStartTime) +
                            ", got " + Quoted(value));
            }
            result.startTime = *startTime;
        } else {
            // This last branch is --seconds by elimination, since takesValue let through just the
            // names handled here. A new value option needs its own branch above, or its value
            // would be parsed as seconds.
            const std::optional<double> seconds = ParseSeconds(value);
            if (!seconds) {
                return fail("--seconds needs a number of seconds, got " + Quoted(value));
            }
            if (*seconds < 0.0 || *seconds > MaxSeconds) {
                // The cast to long makes the message show 31536000; to_string on the double would
                // print 31536000.000000.
                return fail("--seconds must lie between 0 and " + std::to_string(static_cast<long>(MaxSeconds)) +
                            ", got " + Quoted(value));
            }
            result.seconds = *seconds;
        }
    }
    // Runs after the loop so that the whole line has been checked: "--help --bogus" fails, while
    // "--version --help" shows the help whatever the order.
    if (help) {
        result.action = Action::ShowHelp;
    } else if (version) {
        result.action = Action::ShowVersion;
    }
    return result;
}

CommandLine CommandLine::Parse(Program program, int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program name; with argc 0 or 1 the list stays empty and the result
    // is a plain Run with default values.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    // The views point into argv and the vector ends with this call, which is fine because the
    // result holds its own strings and paths.
    return Parse(program, args);
}

// The shared option texts are built once and placed in both programs' help. The list is written by
// hand, so an option added to Parse has to be added here too; the limit of --seconds comes from
// MaxSeconds and follows it by itself.
std::string CommandLine::Usage(Program program) {
    const std::string dataDir = "  --data-dir DIR   keep the save, preferences and logs in DIR, created when missing\n"
                                "                   (default $XDG_DATA_HOME/velmora, else ~/.local/share/velmora)\n";
    const std::string backend =
        "  --backend URL    reach the backend at URL (a velmora-backend server, http://HOST:PORT; default\n"
        "                   $VELMORA_BACKEND_URL, else the backend runs inside the game, its data in DIR/backend)\n";
    const std::string common = "  --version        print the version and exit\n"
                               "  --help           print this help and exit\n";
    if (program == Program::Game) {
        return "Usage: velmora [options]\n"
               "Plays Velmora in a window.\n\n" +
               dataDir + backend +
               "  --deliver-notifications\n"
               "                   show the reminders that are due through the desktop's notifications and exit\n"
               "                   (a tap on one starts the game in the state it names)\n" +
               common;
    }
    return "Usage: velmora-sim [options]\n"
           "Runs Velmora without a window, as fast as the machine allows, and prints a JSON summary of the run.\n\n"
           "  --seconds N      game seconds to run (default 0, at most " +
           std::to_string(static_cast<long>(MaxSeconds)) +
           ")\n"
           "  --script FILE    play the actions of FILE, one a line at a game time in seconds from the start;\n"
           "                   the run lasts until the last action or --seconds, whichever is later:\n"
           "                     <seconds> tap <widget path>            e.g. 5 tap MainScreen/TopPanel/ShopButton\n"
           "                     <seconds> hold <widget path> <seconds> press, hold for the seconds, release\n"
           "                     <seconds> drag <widget path> <dx> <dy> <seconds>\n"
           "                                                            press, move by dx, dy (canvas units, y\n"
           "                                                            down) over the seconds, release\n"
           "                     <seconds> back                         the back key (Escape)\n"
           "                     <seconds> screenshot <file.png>        the screen as it is now\n"
           "                     <seconds> away <seconds>               the app in the background that long\n"
           "                   blank lines and lines starting with '#' are left out; an action that cannot\n"
           "                   be done (a widget not there or not usable) ends the run with status 1\n"
           "  --screenshot FILE\n"
           "                   write the last frame as a PNG picture to FILE at the end of the run\n"
           "  --start-time UNIXSECONDS\n"
           "                   start the device clock at UNIXSECONDS instead of the machine's time; a new game\n"
           "                   takes its seed from it, so runs on fresh data folders play the same\n" +
           dataDir + backend + common;
}

} // namespace Platform
