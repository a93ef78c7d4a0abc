// Velmora in a window: parses the command line, opens the window and runs the game until the window closes.

#include "AppInfo.h"
#include "GameBoot.h"
#include "OnlineSetting.h"
#include "Platform/App/AppHost.h"
#include "Platform/App/CommandLine.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/DataFolder.h"

#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace {

constexpr int StartFailureStatus = 1;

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
        return StartFailureStatus;
    }
    GameBoot game(std::move(host));
    return game.Host().Run();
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
        return RunGame(commandLine);
    } catch (const std::exception& exception) {
        Platform::Log::Exception(exception);
        return StartFailureStatus;
    }
}
