/*
 * Picks a transport, HTTP or in-process, and builds the client and the online parts that share it.
 * After Open, one Pump per frame drives everything on the caller's thread: the client's replies
 * first, then the documents' and analytics' own work, then the backend's log lines. Those lines
 * are the state shared with the worker thread and pass through a queue under a mutex. Finish is
 * for the end of a run, before the connection is destroyed.
 */
#include "OnlineConnection.h"

#include "Backend/EmbeddedTransport.h"
#include "Platform/Backend/BackendAnalytics.h"
#include "Platform/Backend/BackendAuth.h"
#include "Platform/Backend/BackendClient.h"
#include "Platform/Backend/BackendDocuments.h"
#include "Platform/Backend/BackendFunctions.h"
#include "Platform/Backend/BackendRemoteConfig.h"
#include "Platform/Backend/HttpBackendTransport.h"
#include "Platform/GameServices/GameServices.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/Time.h"

#include <exception>
#include <utility>

std::unique_ptr<OnlineConnection> OnlineConnection::Open(const OnlineSetting& setting) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<OnlineConnection> connection(new OnlineConnection());
    connection->awaitReplies_ = setting.AwaitReplies;
    std::unique_ptr<Platform::Backend::BackendTransport> transport;
    std::string backendName;
    try {
        if (setting.BackendUrl.has_value()) {
            std::string error;
            transport = Platform::Backend::HttpBackendTransport::Create(*setting.BackendUrl, &error);
            // HTTP setup reports failure by a null transport and an error text, while exceptions
            // go to the catch below; both end in a log line and nullptr.
            if (transport == nullptr) {
                Platform::Log::Error("No online services: " + error);
                return nullptr;
            }
            backendName = *setting.BackendUrl;
        } else {
            transport = Backend::EmbeddedTransport::Open(setting.DataFolder / EmbeddedFolderName,
                                                         [log = connection->backendLog_](std::string_view line) {
                                                             // Runs on the worker thread. The lambda holds its
                                                             // own shared_ptr, so the queue lives as long as the
                                                             // transport can write to it.
                                                             const std::lock_guard lock(log->mutex);
                                                             log->lines.emplace_back(line);
                                                         });
            backendName = "embedded";
        }
    } catch (const std::exception& exception) {
        Platform::Log::Error(std::string("No online services: ") + exception.what());
        return nullptr;
    }
    auto& c = *connection;
    // The client comes first and auth second, because the parts below are built from references to
    // them.
    c.client_ = std::make_unique<Platform::Backend::BackendClient>(std::move(transport));
    c.auth_ = std::make_unique<Platform::Backend::BackendAuth>(
        *c.client_, setting.DataFolder / Platform::Backend::BackendAuth::SessionFileName, backendName);
    c.documents_ = std::make_unique<Platform::Backend::BackendDocuments>(
        *c.client_, *c.auth_, [] { return Platform::Time::RealSinceStartup(); });
    c.functions_ = std::make_unique<Platform::Backend::BackendFunctions>(*c.client_, *c.auth_);
    c.remoteConfig_ = std::make_unique<Platform::Backend::BackendRemoteConfig>(
        *c.client_, *c.auth_, setting.DataFolder / Platform::Backend::BackendRemoteConfig::FileName);
    c.analytics_ = std::make_unique<Platform::Backend::BackendAnalytics>(
        *c.auth_, [] { return Platform::Time::RealSinceStartup(); });
    c.gameServices_ = std::make_unique<Platform::GameServices>(
        [client = c.client_.get()](std::function<void()> task) { client->Post(std::move(task)); },
        setting.DataFolder / Platform::GameServices::PlayerFileName);
    return connection;
}

// By declaration order client_ would be destroyed last, hence the explicit reset.
OnlineConnection::~OnlineConnection() {
    // The worker goes first, so nothing it still answers reaches the parts below.
    client_.reset();
}

void OnlineConnection::AttachTo(Platform::MainLoop& loop) {
    // The hook keeps a bare this, so the connection must outlive the loop's last frame.
    loop.AddLateFrameHook(PumpHookOrder, [this](float) { Pump(); });
}

void OnlineConnection::Pump() {
    client_->Pump(awaitReplies_);
    documents_->Update();
    analytics_->Update();
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(backendLog_->mutex);
        // Swapping empties the queue in one step, so the worker never waits while lines are
        // logged.
        lines.swap(backendLog_->lines);
    }
    for (const std::string& line : lines) {
        Platform::Log::Warning("Backend: " + line);
    }
}

bool OnlineConnection::Finish() {
    const bool done = client_->Finish(FinishSeconds);
    // One more round logs what the worker reported meanwhile; the result was taken before it.
    Pump();
    return done;
}
