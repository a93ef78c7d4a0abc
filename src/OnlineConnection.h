#pragma once

#include "OnlineSetting.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameServices;
class MainLoop;
} // namespace Platform
namespace Platform::Backend {
class BackendAnalytics;
class BackendAuth;
class BackendClient;
class BackendDocuments;
class BackendFunctions;
class BackendRemoteConfig;
} // namespace Platform::Backend

// The game's line to its backend and to the game services' stand-in: the client with its worker thread, the
// authentication, documents, callable functions and remote configuration over it. The main loop pumps it once a
// frame: replies reach their handlers there, on the main thread, and kept cloud writes are sent again when due.
class OnlineConnection {
public:
    // Before the tweens and UI timers of the frame, so what a reply changes is drawn in the same frame.
    static constexpr int PumpHookOrder = 50;
    // The embedded backend's folder inside the data folder.
    static constexpr std::string_view EmbeddedFolderName = "backend";
    // How long the end of a run waits for writes still being sent.
    static constexpr double FinishSeconds = 10.0;

    // nullptr, with the reason logged, when the backend cannot be had (a bad address, a database that cannot be
    // opened): the game then plays without online services.
    static std::unique_ptr<OnlineConnection> Open(const OnlineSetting& setting);
    ~OnlineConnection();
    OnlineConnection(const OnlineConnection&) = delete;
    OnlineConnection& operator=(const OnlineConnection&) = delete;

    void AttachTo(Platform::MainLoop& loop);
    void Pump();
    // Pumps until no request is queued or being sent, at most FinishSeconds of real time; true when done.
    bool Finish();

    Platform::Backend::BackendClient& Client() { return *client_; }
    Platform::Backend::BackendAuth& Auth() { return *auth_; }
    Platform::Backend::BackendDocuments& Documents() { return *documents_; }
    Platform::Backend::BackendFunctions& Functions() { return *functions_; }
    Platform::Backend::BackendRemoteConfig& RemoteConfig() { return *remoteConfig_; }
    Platform::GameServices& GameServices() { return *gameServices_; }
    Platform::Backend::BackendAnalytics& Analytics() { return *analytics_; }

private:
    OnlineConnection() = default;

    // The embedded backend's failures, written on the worker thread and logged by Pump.
    struct LogQueue {
        std::mutex mutex;
        std::vector<std::string> lines;
    };

    bool awaitReplies_ = false;
    std::shared_ptr<LogQueue> backendLog_ = std::make_shared<LogQueue>();
    std::unique_ptr<Platform::Backend::BackendClient> client_;
    std::unique_ptr<Platform::Backend::BackendAuth> auth_;
    std::unique_ptr<Platform::Backend::BackendDocuments> documents_;
    std::unique_ptr<Platform::Backend::BackendFunctions> functions_;
    std::unique_ptr<Platform::Backend::BackendRemoteConfig> remoteConfig_;
    std::unique_ptr<Platform::GameServices> gameServices_;
    std::unique_ptr<Platform::Backend::BackendAnalytics> analytics_;
};
