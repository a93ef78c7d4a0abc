#pragma once

#include "Platform/Backend/AuthUser.h"
#include "Platform/Backend/BackendClient.h"
#include "Platform/Backend/BackendError.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Backend {

// The backend's authentication: the signed-in user, kept across runs in a session file of its own (mode 0600,
// with the refresh token, which each refresh replaces; the short-lived ID token lives in memory only), the sign-in with
// a game-services credential, and the ID token every call but the server time carries. No token ever reaches the log.
class BackendAuth {
public:
    static constexpr std::string_view SessionFileName = "cloud-session.json";

    // backendName tells this backend from another (its address, or "embedded"): a session of another backend is
    // not used. A user kept from the last run is announced by the first Pump.
    BackendAuth(BackendClient& client, std::filesystem::path sessionFile, std::string backendName);
    BackendAuth(const BackendAuth&) = delete;
    BackendAuth& operator=(const BackendAuth&) = delete;

    // The signed-in user; null when nobody is.
    const AuthUser* CurrentUser() const { return user_ ? &*user_ : nullptr; }
    // Runs on the main thread after every change of CurrentUser (a sign-in, a sign-out, a session the backend no
    // longer knows), and once for a user kept from the last run.
    void AddStateChangedHandler(std::function<void()> handler);

    // done gets no error once the user is signed in (and announced); the error otherwise, the user unchanged.
    void SignInWithGameServicesCredential(const std::string& credential,
                                          std::function<void(std::optional<BackendError>)> done);
    // Sends request with the user's ID token: refreshed first when none is held, and once more when the backend
    // refuses it (expired). Without a user, onReply gets a 401 answer without anything being sent.
    void SendAuthorized(BackendRequest request, BackendClient::ReplyHandler onReply);
    // Forgets the user and the session file, and announces it.
    void SignOut();

private:
    struct Waiting {
        BackendRequest request;
        BackendClient::ReplyHandler onReply;
        bool retried = false;
    };

    void LoadSession();
    void SaveSession();
    void StartRefresh();
    void OnRefreshed(const BackendResponse& response);
    void SendWithToken(Waiting call);
    void Announce();
    static BackendResponse Refusal(const BackendError& error, int status);

    BackendClient& client_;
    std::filesystem::path sessionFile_;
    std::string backendName_;
    std::optional<AuthUser> user_;
    std::string refreshToken_;
    std::string idToken_;
    bool refreshing_ = false;
    std::vector<Waiting> waitingForToken_;
    std::vector<std::function<void()>> handlers_;
};

} // namespace Platform::Backend
