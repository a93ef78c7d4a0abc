// Velmora without a window: boots the game on the data folder's save (or a new run), plays the given game time as
// fast as the machine allows on a manual clock, following a play script if given, ends the run as a quit does
// (which saves), and prints one JSON object summing the run up on stdout. SIGTERM or SIGINT ends the run there,
// the same way. Exits non-zero, saying why on stderr, when the game could not start (no summary then), a script
// action failed or the last save wrote nothing.

#include "AppController.h"
#include "AppInfo.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "GameBoot.h"
#include "OnlineSetting.h"
#include "Platform/App/AppHost.h"
#include "Platform/App/CommandLine.h"
#include "Platform/App/RunSummary.h"
#include "Platform/App/StopSignals.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Storage/DataFolder.h"
#include "UI/Driving/PlayScript.h"
#include "UI/Driving/UiDriver.h"

#include <algorithm>
#include <optional>

#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace {

constexpr int RunFailureStatus = 1;

int RunHeadless(const Platform::CommandLine& commandLine, const std::optional<UI::Driving::PlayScript>& script) {
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    // Pictures cost time to draw: only a run that takes any draws them.
    options.renderOffscreen = commandLine.screenshot.has_value() || (script.has_value() && script->TakesScreenshots());
    options.dataFolder = commandLine.dataDir.value_or(Platform::DataFolder::Default());
    options.assetsRoot = VELMORA_ASSETS_DIR;
    options.headlessStartUnixSeconds = commandLine.startTime;
    options.backendUrl = OnlineSetting::ChooseBackendUrl(commandLine.backendUrl);
    std::string error;
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        std::cerr << "velmora-sim: " << error << "\n";
        return RunFailureStatus;
    }

    GameBoot game(std::move(host));
    Platform::AppHost& app = game.Host();
    // Nothing to play and nothing the summary could tell: a run that did not start is a failed run.
    if (Game::Run::Root() == nullptr) {
        const std::string& reason = Game::Persistence::StateLoader::StartFailure();
        std::cerr << "velmora-sim: the game could not start: " << (reason.empty() ? "no game was loaded" : reason)
                  << "\n";
        return RunFailureStatus;
    }
    Platform::RunSummary summary;
    summary.Add("steps", [&app] { return Platform::JsonValue::FromUInt(app.Loop().Steps()); });
    summary.Add("gameTime", [&app] { return Platform::JsonValue::FromDouble(app.GameSecondsRun()); });
    GameBoot::AddSummary(summary);

    std::string failure;
    bool played = script.has_value() ? script->Run(app, &failure) : true;
    if (played) {
        const double end = std::max(commandLine.seconds, script.has_value() ? script->EndTime() : 0.0);
        app.RunFor(end - app.GameSecondsRun());
        if (commandLine.screenshot.has_value()) {
            std::string refusal;
            played = UI::Driving::UiDriver::ForMainScreen(app).Screenshot(*commandLine.screenshot, &refusal);
            failure = "velmora-sim: " + refusal;
        }
    }
    // The cloud writes the run started are given a bounded time to land before it ends.
    game.App().FinishOnlineWrites();
    // The end of a run is a quit, so whatever the game saves on quit is in the data folder when it is reported;
    // a run stopped by a failing action ends the same way.
    app.Quit();
    std::cout << summary.Build().Write() << "\n";
    if (const int signalNumber = Platform::StopSignals::Received(); signalNumber != 0) {
        std::cerr << "velmora-sim: " << Platform::StopSignals::NameOf(signalNumber) << " ended the run after "
                  << app.GameSecondsRun() << " s of game time\n";
    }
    if (!played) {
        std::cerr << failure << "\n";
        return RunFailureStatus;
    }
    // The summary tells what the run did; the data folder holds it only when the last save worked.
    if (const std::string& saveFailure = Game::Persistence::SavegameController::LastSaveFailure();
        !saveFailure.empty()) {
        std::cerr << "velmora-sim: the game could not save: " << saveFailure << "\n";
        return RunFailureStatus;
    }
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
        std::optional<UI::Driving::PlayScript> script;
        if (commandLine.script.has_value()) {
            std::string error;
            script = UI::Driving::PlayScript::Load(*commandLine.script, &error);
            if (!script.has_value()) {
                std::cerr << "velmora-sim: " << error << "\n";
                return Platform::CommandLine::UsageErrorStatus;
            }
        }
        // Before SDL starts: it would turn the signals into a quit event that a headless run never reads.
        Platform::StopSignals::Install();
        return RunHeadless(commandLine, script);
    } catch (const std::exception& exception) {
        Platform::Log::Exception(exception);
        std::cerr << "velmora-sim: " << exception.what() << "\n";
        return RunFailureStatus;
    }
}
