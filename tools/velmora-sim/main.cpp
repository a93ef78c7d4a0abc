// Velmora without a window: boots the game on the data folder's save (or a new run), plays the given game time as
// fast as the machine allows on a manual clock, ends the run as a quit does (which saves), and prints one JSON
// object summing the run up on stdout.

#include "AppInfo.h"
#include "Game/GameBoot.h"
#include "Platform/App/AppHost.h"
#include "Platform/App/CommandLine.h"
#include "Platform/App/RunSummary.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Storage/DataFolder.h"

#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace {

constexpr int RunFailureStatus = 1;

int RunHeadless(const Platform::CommandLine& commandLine) {
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.dataFolder = commandLine.dataDir.value_or(Platform::DataFolder::Default());
    options.assetsRoot = VELMORA_ASSETS_DIR;
    std::string error;
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        std::cerr << "velmora-sim: " << error << "\n";
        return RunFailureStatus;
    }

    Game::GameBoot game(std::move(host));
    Platform::AppHost& app = game.Host();
    Platform::RunSummary summary;
    summary.Add("steps", [&app] { return Platform::JsonValue::FromUInt(app.Loop().Steps()); });
    summary.Add("gameTime", [&app] { return Platform::JsonValue::FromDouble(app.GameSecondsRun()); });
    Game::GameBoot::AddSummary(summary);

    app.RunFor(commandLine.seconds);
    // The end of a run is a quit, so whatever the game saves on quit is in the data folder when it is reported.
    app.Quit();
    std::cout << summary.Build().Write() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto commandLine = Platform::CommandLine::Parse(Platform::CommandLine::Program::Sim, argc, argv);
    switch (commandLine.action) {
    case Platform::CommandLine::Action::ShowHelp:
        std::cout << Platform::CommandLine::Usage(Platform::CommandLine::Program::Sim);
        return 0;
    case Platform::CommandLine::Action::ShowVersion:
        std::cout << "Velmora " << AppInfo::VersionString << " (" << AppInfo::InternalVersion << ")\n";
        return 0;
    case Platform::CommandLine::Action::Fail:
        std::cerr << "velmora-sim: " << commandLine.error << "\nTry 'velmora-sim --help' for the options.\n";
        return Platform::CommandLine::UsageErrorStatus;
    case Platform::CommandLine::Action::Run:
        break;
    }
    try {
        return RunHeadless(commandLine);
    } catch (const std::exception& exception) {
        Platform::Log::Exception(exception);
        return RunFailureStatus;
    }
}
