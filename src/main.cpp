// Velmora in a window: parses the command line, opens the window and runs the game until the window closes.

#include "AppInfo.h"
#include "GameBoot.h"
#include "OnlineSetting.h"
#include "Platform/App/AppHost.h"
#include "Platform/App/CommandLine.h"
#include "Platform/App/StartFailureNotice.h"
#include "Platform/Log/Log.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Storage/DataFolder.h"
#include "Service/Notifications/NotificationControllerImpl.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int StartFailureStatus = 1;
constexpr int DeliveryWaitSeconds = 300;

int RunGame(const Platform::CommandLine& commandLine) {
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Window;
    options.dataFolder = commandLine.dataDir.value_or(Platform::DataFolder::Default());
    options.assetsRoot = VELMORA_ASSETS_DIR;
    options.backendUrl = OnlineSetting::ChooseBackendUrl(commandLine.backendUrl);
    std::string error;
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        std::cerr << "velmora: " << error << "\n";
        // Started from a desktop menu, the player has no console: the reason comes in a box where it can.
        Platform::StartFailureNotice::Show(error);
        return StartFailureStatus;
    }
    GameBoot game(std::move(host));
    return game.Host().Run();
}

// A closed game's reminders: the due ones are shown, and the program waits while they are on screen (at most
// DeliveryWaitSeconds) for a tap, which starts the game in the state the tapped one names.
int DeliverNotifications(const Platform::CommandLine& commandLine) {
    const std::filesystem::path folder = commandLine.dataDir.value_or(Platform::DataFolder::Default());
    bool tapped = false;
    const auto now = static_cast<int64_t>(std::time(nullptr));
    const int shown = Service::Notifications::NotificationControllerImpl::DeliverFromSchedule(
        folder, now, [&tapped] { tapped = true; });
    std::cout << "velmora: " << shown << " notification" << (shown == 1 ? "" : "s") << " shown\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(DeliveryWaitSeconds);
    while (!tapped && Platform::DesktopNotifier::OpenCount() > 0 && std::chrono::steady_clock::now() < until) {
        Platform::DesktopNotifier::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!tapped) {
        return 0;
    }
    // The game itself, without this option: it reads the tapped payload at its start.
    std::vector<std::string> args{"/proc/self/exe"};
    if (commandLine.dataDir.has_value()) {
        args.push_back("--data-dir");
        args.push_back(commandLine.dataDir->string());
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    std::cerr << "velmora: the game could not be started\n";
    return StartFailureStatus;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The desktop's display and session libraries keep allocations and threads until exit, and the leak checker trips
// over them; the window program of sanitizer builds leaves leak checking to the test program.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

int main(int argc, char** argv) {
    const auto commandLine = Platform::CommandLine::Parse(Platform::CommandLine::Program::Game, argc, argv);
    switch (commandLine.action) {
    case Platform::CommandLine::Action::ShowHelp:
        std::cout << Platform::CommandLine::Usage(Platform::CommandLine::Program::Game);
        return 0;
    case Platform::CommandLine::Action::ShowVersion:
        std::cout << "Velmora " << AppInfo::VersionString << " (" << AppInfo::InternalVersion << ")\n";
        return 0;
    case Platform::CommandLine::Action::Fail:
        std::cerr << "velmora: " << commandLine.error << "\nTry 'velmora --help' for the options.\n";
        return Platform::CommandLine::UsageErrorStatus;
    case Platform::CommandLine::Action::Run:
        break;
    }
    try {
        if (commandLine.deliverNotifications) {
            return DeliverNotifications(commandLine);
        }
        return RunGame(commandLine);
    } catch (const std::exception& exception) {
        Platform::Log::Exception(exception);
        if (!commandLine.deliverNotifications) {
            Platform::StartFailureNotice::Show(exception.what(), Platform::StartFailureNotice::When::WhileRunning);
        }
        return StartFailureStatus;
    }
}
