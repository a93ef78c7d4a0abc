#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Server {

// A velmora-backend of this build serving on a loopback port, started with its data folder (and further options,
// such as --database) and stopped by SIGTERM when it goes. Port 0 lets the server pick a free port; a given one is
// taken again (a restart on the same address).
class BackendProcess {
public:
    BackendProcess(const std::filesystem::path& dataFolder, const std::vector<std::string>& options = {}, int port = 0);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool Started() const { return port_ > 0; }
    // Why it did not start: what it printed, or the failure.
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Url() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    // Ends it (SIGTERM) and waits; true when it ended with status 0.
    bool Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string scheme_ = "http";
    std::string error_;
};

// The operators' command of this build on a data folder (and options such as --database): its exit status, with
// what it printed in output.
int RunAdmin(const std::filesystem::path& dataFolder, const std::vector<std::string>& options,
             const std::vector<std::string>& command, std::string* output = nullptr);

} // namespace Server
