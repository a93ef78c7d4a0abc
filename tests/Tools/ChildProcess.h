#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace Tools {

// A program of this build started with chosen arguments and environment, its output captured, so tests can
// check what a person at a terminal would see.
class ChildProcess {
public:
    struct Result {
        // The exit status, or 128 + signal when a signal ended it (as a shell reports it).
        int status = -1;
        std::string out;
        std::string err;
    };
    // Name and value to set, or name and nullopt to remove from this process's environment.
    using EnvChange = std::pair<std::string, std::optional<std::string>>;

    // A program built next to the test program's folder (build/<dir>/velmora beside build/<dir>/tests/).
    static std::filesystem::path BuiltProgram(const std::string& name);

    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::vector<EnvChange>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const;
    // Collects the output until the program ends; after timeoutSeconds it is killed (status 128 + 9).
    Result Wait(double timeoutSeconds);

    // Start, wait, done.
    static Result Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::vector<EnvChange>& env = {}, double timeoutSeconds = 60.0);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// The text of a log file once it holds the given words, polled every 50 ms; what it held at the time-out otherwise
// (a program started beside the test writes its first lines on its own schedule).
std::string WaitForLogText(const std::filesystem::path& file, std::string_view words, double timeoutSeconds);

} // namespace Tools
