#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Platform {

// The options of the game and of its headless driver, parsed by one set of rules so both programs agree on
// spelling, values and error texts.
class CommandLine {
public:
    enum class Program { Game, Sim };
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    // Exit status for a command line that cannot be used.
    static constexpr int UsageErrorStatus = 2;
    // A year of game time: more would be a typing slip, and frame counts stay far from any integer limit.
    static constexpr double MaxSeconds = 365.0 * 24.0 * 3600.0;
    // The last second of the year 9999: later start times are typing slips, and adding years of absence to one
    // stays far from any integer limit.
    static constexpr int64_t MaxStartTime = 253'402'300'799;

    // args are the arguments after the program name. The first bad argument makes the action Fail, whatever
    // else the line asks for; otherwise --help wins over --version, which wins over running.
    static CommandLine Parse(Program program, std::span<const std::string_view> args);
    // Convenience for main(): argv[0] is skipped.
    static CommandLine Parse(Program program, int argc, const char* const* argv);

    static std::string Usage(Program program);

    Action action = Action::Run;
    // What went wrong, for Fail ("unknown option '--x'").
    std::string error;
    std::optional<std::filesystem::path> dataDir;
    // The backend's address (--backend); unset leaves the choice to VELMORA_BACKEND_URL or the built-in backend.
    std::optional<std::string> backendUrl;
    // Game seconds to run headless (Sim only).
    double seconds = 0.0;
    // A play script to follow (Sim only): one action a line, read whole before the run.
    std::optional<std::filesystem::path> script;
    // Where to write the last frame as a PNG at the end of the run (Sim only).
    std::optional<std::filesystem::path> screenshot;
    // The device clock in unix seconds when the headless run starts (Sim only): a new game takes its seed from it,
    // so a fixed start time plays the same run every time. Unset starts at the machine's time.
    std::optional<int64_t> startTime;
    // Show the due reminders of the data folder and exit (Game only).
    bool deliverNotifications = false;
};

} // namespace Platform
