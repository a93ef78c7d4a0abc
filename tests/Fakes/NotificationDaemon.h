#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace Fakes {

// A private session bus (dbus-daemon of this machine, started for the test and ended with it) with a stand-in of
// the desktop's notification service on it, which records what it is asked to show. This process's
// DBUS_SESSION_BUS_ADDRESS points at the bus while it lives. Where the machine has no dbus-daemon, Started() is
// false and nothing changes.
class NotificationDaemon {
public:
    struct Shown {
        unsigned id = 0;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
    };

    explicit NotificationDaemon(const std::filesystem::path& folder);
    ~NotificationDaemon();
    NotificationDaemon(const NotificationDaemon&) = delete;
    NotificationDaemon& operator=(const NotificationDaemon&) = delete;

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    // Each notification shown from now on is tapped (its "default" action) at once.
    void TapEverything(bool tap);
    std::vector<Shown> ShownSoFar();
    // Waits (a few seconds at most) until count notifications were shown.
    bool WaitForShown(std::size_t count);

    // Called on the service's thread.
    unsigned OnNotify(Shown shown, bool& tap);

private:
    void Serve(std::string address);

    pid_t busPid_ = -1;
    bool started_ = false;
    std::string error_;
    std::optional<std::string> previousAddress_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Shown> shown_;
    bool tap_ = false;
    bool ready_ = false;
    bool stop_ = false;
    void* loop_ = nullptr;
};

} // namespace Fakes
