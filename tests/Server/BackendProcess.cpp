/*
 * Starts velmora-backend as a child process for the tests, finds out where it listens and ends it
 * again. The constructor spawns it with its standard output on a pipe and reads that until the
 * listening line gives the scheme and port, which Url() and Started() then rely on. If that fails,
 * error_ holds the reason and the port stays 0. Stop, which the destructor also calls, ends the
 * child, collects its status and closes the pipe. RunAdmin is separate: it runs the same program
 * once and waits for its result.
 */
#include "Server/BackendProcess.h"

#include "Tools/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

extern char** environ;

namespace Server {

namespace {

constexpr int StartSeconds = 30;

} // namespace

BackendProcess::BackendProcess(const std::filesystem::path& dataFolder, const std::vector<std::string>& options,
                               int port) {
    std::vector<std::string> argText{Tools::ChildProcess::BuiltProgram("velmora-backend").string(), "--listen",
                                     "127.0.0.1:" + std::to_string(port), "--data-dir", dataFolder.string()};
    argText.insert(argText.end(), options.begin(), options.end());
    // argv points into the strings of argText, so that list must not change between here and the
    // spawn.
    std::vector<char*> argv;
    for (std::string& text : argText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    int outPipe[2];
    // With O_CLOEXEC neither original end of the pipe survives in the started program. The copy
    // that dup2 makes as its standard output does not have the flag and stays open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the writing end too, read would never report the end of the output,
    // and a server that died early would cost the full thirty seconds.
    close(outPipe[1]);
    out_ = outPipe[0];
    if (spawned != 0) {
        pid_ = -1;
        error_ = "velmora-backend could not be started";
        return;
    }
    // Its first line names the address it listens on.
    std::string printed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(StartSeconds);
    static const std::regex listening(R"(listening on (https?)://127\.0\.0\.1:(\d+))");
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{out_, POLLIN, 0};
        if (poll(&wait, 1, 200) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = read(out_, buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        printed.append(buffer, static_cast<std::size_t>(got));
        std::smatch match;
        if (std::regex_search(printed, match, listening)) {
            scheme_ = match[1].str();
            port_ = std::stoi(match[2].str());
            return;
        }
    }
    error_ = "velmora-backend did not start listening: " + printed;
    // Ends a child that is still running and closes the pipe, so a failed start leaves nothing
    // behind.
    Stop();
}

BackendProcess::~BackendProcess() {
    Stop();
}

// Can be called more than once: pid_ and out_ are reset to -1, so a later call does nothing and
// returns false.
bool BackendProcess::Stop() {
    bool clean = false;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                // After twenty seconds the child is killed. It has then ended by a signal and not
                // by an exit, so clean becomes false.
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            usleep(10'000);
        }
        clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
    }
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
    port_ = 0;
    return clean;
}

// The options go between the data folder and the command's own words. output gets standard output
// first and standard error after it, not in the order they were printed.
int RunAdmin(const std::filesystem::path& dataFolder, const std::vector<std::string>& options,
             const std::vector<std::string>& command, std::string* output) {
    std::vector<std::string> args{"admin", "--data-dir", dataFolder.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), command.begin(), command.end());
    const Tools::ChildProcess::Result result =
        Tools::ChildProcess::Run(Tools::ChildProcess::BuiltProgram("velmora-backend"), args);
    if (output != nullptr) {
        *output = result.out + result.err;
    }
    return result.status;
}

} // namespace Server
