/*
 * Turns the text of a play script into a checked list of timed actions and replays that list
 * through UiDriver. Load reads the file and hands its text to Parse, which goes line by line: the
 * time is split off and checked first, then ParseAction fills in the rest according to the verb.
 * Parse refuses a time that lies before the end of the action above, and both EndTime and Run rely
 * on the order this gives. Run compares each action's time with the host's game clock, runs frames
 * until it is reached and makes one driver call for the action.
 */
#include "UI/Driving/PlayScript.h"

#include "Platform/App/AppHost.h"
#include "Platform/App/CommandLine.h"
#include "Platform/Storage/OutsideFile.h"
#include "UI/Driving/UiDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace UI::Driving {

namespace {

// The constant false lets a bool caller fail in a single return statement. With a null error the
// message is dropped and only the failure remains.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// Has '\r', so lines ending in CRLF parse like those ending in LF. '\n' is left out because Parse
// has already cut the text at it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The first word of text, and what follows it, trimmed.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view text) {
    const auto blank = std::find_if(text.begin(), text.end(), IsBlank);
    const auto at = static_cast<std::size_t>(blank - text.begin());
    return {text.substr(0, at), Trimmed(text.substr(at))};
}

// The last word of text, and what comes before it, trimmed.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view text) {
    // The search runs from the back, so rend() - blank is the index just after the last blank.
    // Without a blank that is 0: the whole text becomes the last word and the part before it is
    // empty, which hold and drag use to notice missing words.
    const auto blank = std::find_if(text.rbegin(), text.rend(), IsBlank);
    const auto at = static_cast<std::size_t>(text.rend() - blank);
    return {Trimmed(text.substr(0, at)), text.substr(at)};
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string SecondsText(double seconds) {
    std::ostringstream text;
    // The stream's default of 6 digits would print 1234567.5 as 1.23457e+06; 12 digits keep it
    // readable in messages.
    text.precision(12);
    text << seconds;
    return text.str();
}

// A number of seconds as the command line takes them: finite, not negative, at most a year.
std::optional<double> ParseSeconds(std::string_view text, std::string_view what, std::string& message) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The word must be used up to its end, so "3s" is refused with ptr left at the 's'. from_chars
    // also reads "inf" and "nan" as numbers, hence the test for a finite value.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        message = Quoted(text) + " is not " + std::string(what);
        return std::nullopt;
    }
    if (value < 0.0 || value > Platform::CommandLine::MaxSeconds) {
        message = std::string(what) + " must lie between 0 and " + SecondsText(Platform::CommandLine::MaxSeconds) +
                  ", got " + Quoted(text);
        return std::nullopt;
    }
    return value;
}

// A drag's distance in canvas units: finite and within a few screens.
std::optional<float> ParseDistance(std::string_view text, std::string& message) {
    constexpr float Limit = 10000.0f;
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || std::fabs(value) > Limit) {
        message = Quoted(text) + " is not a distance to drag (canvas units, at most 10000 either way)";
        return std::nullopt;
    }
    return value;
}

// One action line, its time already read; false with the message when it is not one.
bool ParseAction(std::string_view verb, std::string_view rest, PlayScript::Action& action, std::string& message) {
    if (verb == "tap") {
        action.verb = PlayScript::Verb::Tap;
        // Takes everything after the verb, so a path may contain spaces. The assignment copies the
        // view into the action's own string, which therefore outlives the script's text.
        action.argument = rest;
        if (rest.empty()) {
            message = "tap needs a widget path";
            return false;
        }
        return true;
    }
    if (verb == "hold") {
        action.verb = PlayScript::Verb::Hold;
        // Split from the right because the path may itself contain spaces: the last word is the
        // seconds, the remainder the path.
        const auto [path, seconds] = SplitLast(rest);
        if (path.empty()) {
            message = "hold needs a widget path and the seconds to hold it";
            return false;
        }
        action.argument = path;
        const std::optional<double> value = ParseSeconds(seconds, "a number of seconds to hold", message);
        // On a bad number the 0.0 is only a filler: the false returned below makes Parse drop the
        // action.
        action.seconds = value.value_or(0.0);
        return value.has_value();
    }
    if (verb == "drag") {
        action.verb = PlayScript::Verb::Drag;
        // The three numbers are peeled off from the right. "MainScreen/Popups/MarketplacePopup 0
        // -600 1" gives seconds 1, then dy -600, then dx 0, and what remains is the path. With a
        // word too few, as in "List 0 1", "List" ends up as dx and the path is empty.
        const auto [beforeSeconds, seconds] = SplitLast(rest);
        const auto [beforeDy, dy] = SplitLast(beforeSeconds);
        const auto [path, dx] = SplitLast(beforeDy);
        if (path.empty()) {
            message = "drag needs a widget path, how far across and down to move, and the seconds it takes";
            return false;
        }
        action.argument = path;
        const std::optional<float> across = ParseDistance(dx, message);
        // Tried only when dx was good, so the message names the first bad distance.
        const std::optional<float> down = across.has_value() ? ParseDistance(dy, message) : std::nullopt;
        if (!down.has_value()) {
            return false;
        }
        action.dx = *across;
        action.dy = *down;
        const std::optional<double> value = ParseSeconds(seconds, "a number of seconds to drag", message);
        action.seconds = value.value_or(0.0);
        return value.has_value();
    }
    if (verb == "back") {
        action.verb = PlayScript::Verb::Back;
        if (!rest.empty()) {
            message = "back takes nothing after it, got " + Quoted(rest);
            return false;
        }
        return true;
    }
    if (verb == "screenshot") {
        action.verb = PlayScript::Verb::Screenshot;
        action.argument = rest;
        if (rest.empty()) {
            message = "screenshot needs a file to write the picture to";
            return false;
        }
        return true;
    }
    if (verb == "away") {
        action.verb = PlayScript::Verb::Away;
        const auto [seconds, extra] = SplitFirst(rest);
        if (seconds.empty()) {
            message = "away needs the seconds to be away";
            return false;
        }
        if (!extra.empty()) {
            message = "away takes only the seconds, got " + Quoted(extra) + " after them";
            return false;
        }
        const std::optional<double> value = ParseSeconds(seconds, "a number of seconds to be away", message);
        action.seconds = value.value_or(0.0);
        return value.has_value();
    }
    // A line with a time alone arrives here with an empty verb. Verbs are matched exactly, so
    // "Tap" counts as unknown.
    message = verb.empty() ? "an action must follow the time"
                           : "unknown action " + Quoted(verb) + ": one of tap, hold, drag, back, screenshot, away";
    return false;
}

// Holds and drags run game time for their seconds; an absence moves the clock without frames.
bool TakesGameTime(PlayScript::Verb verb) {
    return verb == PlayScript::Verb::Hold || verb == PlayScript::Verb::Drag;
}

} // namespace

std::optional<PlayScript> PlayScript::Parse(std::string_view text, const std::string& name, std::string* error) {
    PlayScript script;
    script.name_ = name;
    int lineNumber = 0;
    // The end of the action above, and its line, for a time that comes too early.
    double ready = 0.0;
    const Action* previous = nullptr;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Only a whole line can be a remark: "30 back # close" fails because back takes nothing
        // after it.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fail = [&](const std::string& message) {
            Fail(error, name + ":" + std::to_string(lineNumber) + ": " + message);
            return std::nullopt;
        };
        const auto [timeText, afterTime] = SplitFirst(line);
        std::string message;
        const std::optional<double> time = ParseSeconds(timeText, "a time in seconds", message);
        if (!time.has_value()) {
            return fail(message);
        }
        // Equality passes. After "20 hold X 3" ready is 23, so 23 is accepted, 22 is reported as
        // falling in the hold, and 19 as coming before 20. Two taps may share one time.
        if (previous != nullptr && *time < ready) {
            if (TakesGameTime(previous->verb) && *time >= previous->time) {
                return fail("time " + std::string(timeText) + " falls in the " +
                            (previous->verb == Verb::Hold ? "hold" : "drag") + " of line " +
                            std::to_string(previous->line) + ", which lasts until " + SecondsText(ready));
            }
            return fail("time " + std::string(timeText) + " comes before " + SecondsText(previous->time) +
                        ", the time of line " + std::to_string(previous->line));
        }
        Action action;
        action.line = lineNumber;
        action.time = *time;
        const auto [verb, rest] = SplitFirst(afterTime);
        if (!ParseAction(verb, rest, action, message)) {
            return fail(message);
        }
        // An absence adds nothing here, so "41 back" may follow "40 away 3600".
        ready = action.time + (TakesGameTime(action.verb) ? action.seconds : 0.0);
        script.actions_.push_back(std::move(action));
        // Must be set again after every push_back, since the vector may have moved its actions and
        // left the old pointer dangling.
        previous = &script.actions_.back();
    }
    return script;
}

std::optional<PlayScript> PlayScript::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string readError;
    if (!Platform::ReadOutsideFile(file, Platform::OutsideFiles::PlayScript, text, &readError)) {
        // A read failure has no line to name, so its reason is passed on as it is, without the
        // "NAME:LINE:" prefix.
        Fail(error, readError);
        return std::nullopt;
    }
    return Parse(text, file.string(), error);
}

bool PlayScript::TakesScreenshots() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const Action& action) { return action.verb == Verb::Screenshot; });
}

double PlayScript::EndTime() const {
    if (actions_.empty()) {
        return 0.0;
    }
    // The last action is also the latest to end, because Parse refuses times that go backwards.
    // The sum must match the one Parse keeps in ready.
    const Action& last = actions_.back();
    return last.time + (TakesGameTime(last.verb) ? last.seconds : 0.0);
}

bool PlayScript::Run(Platform::AppHost& host, std::string* error) const {
    // Checked ahead of the loop, so a refused run has neither moved time nor sent input.
    if (!host.IsHeadless()) {
        return Fail(error, name_ + ": a play script runs on a headless app only");
    }
    for (const Action& action : actions_) {
        // Game time, which an absence does not add to: the clock of frames run.
        const double wait = action.time - host.GameSecondsRun();
        if (wait > 0.0) {
            host.RunFor(wait);
        }
        // Looked at after the wait, since the app may quit while those frames run. The remaining
        // actions are then skipped and the run still counts as a success.
        if (host.HasQuit() || host.StopRequested()) {
            return true;
        }
        // Made anew for each action, because an earlier one may have led to a different main
        // screen canvas.
        UiDriver driver = UiDriver::ForMainScreen(host);
        std::string message;
        bool done = false;
        switch (action.verb) {
        case Verb::Tap:
            done = driver.Tap(action.argument, &message);
            break;
        case Verb::Hold:
            done = driver.Hold(action.argument, action.seconds, &message);
            break;
        case Verb::Drag:
            done = driver.Drag(action.argument, action.dx, action.dy, action.seconds, &message);
            break;
        case Verb::Back:
            done = driver.Back(&message);
            break;
        case Verb::Screenshot:
            done = driver.Screenshot(action.argument, &message);
            break;
        case Verb::Away:
            done = driver.Away(action.seconds, &message);
            break;
        }
        if (!done) {
            return Fail(error, name_ + ":" + std::to_string(action.line) + ": " + message);
        }
    }
    return true;
}

} // namespace UI::Driving
