/*
 * Starts a program with its standard output and error tied to two pipes, gathers both until they
 * close, and turns the way it ended into one status number. The constructor starts the child and
 * Wait collects from it; the destructor kills and reaps a child that was not waited for. A
 * positive pid_ marks a child still to be reaped, and -1 in a descriptor marks it closed.
 * WaitForLogText stands apart and polls a file.
 */
#include "Tools/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

extern char** environ;

namespace Tools {

namespace {

// Setting -1 makes a second call harmless and also tells Wait's loop that this stream is finished.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

// Drops the test program's own name and then its folder: build/x/tests/program leads to
// build/x/name.
std::filesystem::path ChildProcess::BuiltProgram(const std::string& name) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path() / name;
}

// A failure doesn't throw: pid_ stays -1, Started() is false and Wait returns its default result.
ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::vector<EnvChange>& env) {
    // Keyed by name, so a change replaces the inherited value instead of adding a second entry.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            variables[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [name, value] : env) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : variables) {
        envText.push_back(name + "=" + value);
    }
    // The pointers lead into envText, which must not grow or go away until the program is started.
    // The list has to end with a null pointer, as does argv below.
    std::vector<char*> envp;
    for (std::string& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    std::string programText = program.string();
    std::vector<std::string> argText{programText};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    // Close-on-exec keeps the pipe ends themselves out of the child. The copies made by dup2 don't
    // inherit that flag, so the child keeps just its standard output and error.
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write ends, or reading would not reach the end of the output
    // even after the child has gone.
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
}

// After Wait pid_ is -1, so this can't signal an unrelated process that was given the same number.
// SIGKILL can't be ignored, so the wait that follows ends.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CloseIfOpen(out_);
    CloseIfOpen(err_);
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

// Reads both streams side by side. Emptying one first could leave the child blocked on the other
// once its pipe is full.
ChildProcess::Result ChildProcess::Wait(double timeoutSeconds) {
    Result result;
    if (pid_ <= 0) {
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool killed = false;
    while (out_ >= 0 || err_ >= 0) {
        // Kills once and goes on reading, so output already in the pipes is still returned.
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            killed = true;
        }
        // poll skips a negative descriptor and reports no events for it, so a closed stream can
        // stay in the array.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        // The 100 ms limit brings the loop back to the deadline check even when the child prints
        // nothing.
        if (poll(fds, 2, 100) < 0) {
            break;
        }
        int* owners[2] = {&out_, &err_};
        std::string* sinks[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if (*owners[i] < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[4096];
            // Takes up to 4096 bytes a round; the rest waits for the next one, so 10000 bytes need
            // at least three reads.
            const ssize_t n = read(*owners[i], buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                CloseIfOpen(*owners[i]);
            }
        }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // The child has been reaped, so Signal and the destructor must no longer use its number.
    pid_ = -1;
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
        result.status = 128 + WTERMSIG(status);
    }
    return result;
}

ChildProcess::Result ChildProcess::Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                                       const std::vector<EnvChange>& env, double timeoutSeconds) {
    ChildProcess child(program, args, env);
    return child.Wait(timeoutSeconds);
}

// Reads the whole file anew in each round, and a file that doesn't exist yet just gives an empty
// text. Empty words count as found at once, so the function then returns without reading.
std::string WaitForLogText(const std::filesystem::path& file, std::string_view words, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::string text;
    while (text.find(words) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

} // namespace Tools
