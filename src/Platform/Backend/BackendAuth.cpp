/*
 * Keeps one signed-in user, that user's tokens and the session file in step, and sends requests
 * under that identity. The refresh token is stored on disk while the id token lives only in
 * memory, so the first authorized call after a start has to fetch one. Calls without a usable id
 * token queue in waitingForToken_ behind a single refresh, whose answer resends them, fails them
 * or signs the user out. State is changed and saved before handlers or callbacks run, so they see
 * the new user and may send calls at once.
 */
#include "Platform/Backend/BackendAuth.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/OutsideFile.h"

#include <system_error>
#include <utility>

namespace Platform::Backend {

namespace {

// A user id, a refresh token and the backend's name.
constexpr OutsideFileKind SessionFile{"cloud session", 16 * 1024, false};

// Null stands for a missing member, one that is not a string and an empty string alike, so callers
// need a single check.
const std::string* StringMember(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    return value != nullptr && value->IsString() && !value->AsString()->empty() ? value->AsString() : nullptr;
}

} // namespace

// A user restored from the file is announced through the client's queue: no handler can be
// registered during construction, so a direct call would reach nobody.
BackendAuth::BackendAuth(BackendClient& client, std::filesystem::path sessionFile, std::string backendName)
    : client_(client), sessionFile_(std::move(sessionFile)), backendName_(std::move(backendName)) {
    LoadSession();
    if (user_) {
        client_.Post([this] { Announce(); });
    }
}

void BackendAuth::AddStateChangedHandler(std::function<void()> handler) {
    handlers_.push_back(std::move(handler));
}

// Leaves the user unset unless the file holds a complete session for this backend name. idToken_
// stays empty even on success, which makes the first SendAuthorized start a refresh.
void BackendAuth::LoadSession() {
    std::error_code ec;
    if (!std::filesystem::exists(sessionFile_, ec)) {
        return;
    }
    std::string bytes;
    std::string error;
    if (!ReadOutsideFile(sessionFile_, SessionFile, bytes, &error)) {
        Log::Warning(error + "; signing in anew");
        return;
    }
    const std::optional<JsonValue> session = JsonValue::Parse(bytes);
    const std::string* backend = session ? StringMember(*session, "Backend") : nullptr;
    const std::string* userId = session ? StringMember(*session, "UserId") : nullptr;
    const std::string* refreshToken = session ? StringMember(*session, "RefreshToken") : nullptr;
    if (userId == nullptr || refreshToken == nullptr) {
        Log::Warning("The cloud session file is not a session; signing in anew");
        return;
    }
    if (backend == nullptr || *backend != backendName_) {
        // Another backend's user means nothing here.
        return;
    }
    user_ = AuthUser(*userId);
    refreshToken_ = *refreshToken;
}

// Brings the file in line with the members: without a user it is removed, and the error code keeps
// a failed removal from throwing. The id token is left out because a refresh can always replace
// it.
void BackendAuth::SaveSession() {
    std::error_code ec;
    if (!user_) {
        std::filesystem::remove(sessionFile_, ec);
        return;
    }
    JsonValue session = JsonValue::MakeObject();
    session.AddMember("Backend", JsonValue::FromString(backendName_));
    session.AddMember("UserId", JsonValue::FromString(user_->UserId));
    session.AddMember("RefreshToken", JsonValue::FromString(refreshToken_));
    std::string error;
    if (!WritePrivateFileAtomically(sessionFile_, session.Write(), &error)) {
        // The user stays signed in for this run; the next one signs in again.
        Log::Warning("The cloud session could not be kept: " + error);
    }
}

void BackendAuth::Announce() {
    // A handler may add another: only those there now are told.
    const std::vector<std::function<void()>> handlers = handlers_;
    for (const auto& handler : handlers) {
        handler();
    }
}

// A failed or unreadable answer leaves the present user, tokens and file as they were. On success
// done comes last, after the state handlers, with nullopt. An empty done is allowed.
void BackendAuth::SignInWithGameServicesCredential(const std::string& credential,
                                                   std::function<void(std::optional<BackendError>)> done) {
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("credential", JsonValue::FromString(credential));
    client_.Send({"POST", "/v1/auth/signIn", body.Write(), "", "", "local"},
                 [this, done = std::move(done)](BackendResponse response) {
                     if (!response.Ok()) {
                         if (done) {
                             done(BackendError::FromResponse(response));
                         }
                         return;
                     }
                     const std::optional<JsonValue> answer = JsonValue::ParseStrict(response.Body);
                     const std::string* uid = answer ? StringMember(*answer, "uid") : nullptr;
                     const std::string* idToken = answer ? StringMember(*answer, "idToken") : nullptr;
                     const std::string* refreshToken = answer ? StringMember(*answer, "refreshToken") : nullptr;
                     if (uid == nullptr || idToken == nullptr || refreshToken == nullptr) {
                         if (done) {
                             done(BackendError::Make("Internal", "the sign-in answer could not be read"));
                         }
                         return;
                     }
                     // Compared before user_ is overwritten. Signing in again as the same user
                     // takes the new tokens but announces nothing.
                     const bool changed = !user_ || user_->UserId != *uid;
                     user_ = AuthUser(*uid);
                     idToken_ = *idToken;
                     refreshToken_ = *refreshToken;
                     SaveSession();
                     if (changed) {
                         Announce();
                     }
                     if (done) {
                         done(std::nullopt);
                     }
                 });
}

// Also the path for a session the backend refused. With no user left, SaveSession deletes the
// file, and the state handlers run only if somebody was signed in.
void BackendAuth::SignOut() {
    const bool hadUser = user_.has_value();
    user_.reset();
    idToken_.clear();
    refreshToken_.clear();
    SaveSession();
    // The queue is emptied before any reply runs, so a reply that sends another call cannot
    // disturb this loop; that call finds no user and is refused as well.
    std::vector<Waiting> waiting = std::move(waitingForToken_);
    waitingForToken_.clear();
    for (Waiting& call : waiting) {
        if (call.onReply) {
            call.onReply(Refusal(BackendError::NotSignedIn(), 401));
        }
    }
    if (hadUser) {
        Announce();
    }
}

// Builds a refusal made on this side as an ordinary response, with the body
// {"error":{"status":...,"message":...}}, so reply handlers need no second path for it.
BackendResponse BackendAuth::Refusal(const BackendError& error, int status) {
    JsonValue inner = JsonValue::MakeObject();
    inner.AddMember("status", JsonValue::FromString(error.Status));
    inner.AddMember("message", JsonValue::FromString(error.Message));
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("error", std::move(inner));
    BackendResponse response;
    response.Status = status;
    response.Body = body.Write();
    return response;
}

void BackendAuth::SendAuthorized(BackendRequest request, BackendClient::ReplyHandler onReply) {
    if (!user_) {
        // Refused through the client's queue instead of inside this call, so the caller is not
        // re-entered before SendAuthorized returns.
        client_.Post([onReply = std::move(onReply)] {
            if (onReply) {
                onReply(Refusal(BackendError::NotSignedIn(), 401));
            }
        });
        return;
    }
    // The last field is retried. Waiting for a first token does not use up the retry, so one call
    // can go: refresh, send, 401, refresh, send; a second 401 then reaches onReply.
    Waiting call{std::move(request), std::move(onReply), false};
    if (idToken_.empty()) {
        waitingForToken_.push_back(std::move(call));
        StartRefresh();
        return;
    }
    SendWithToken(std::move(call));
}

void BackendAuth::SendWithToken(Waiting call) {
    call.request.BearerToken = idToken_;
    const std::string usedToken = idToken_;
    // A copy is sent because call itself moves into the callback, which needs the request again
    // for a retry.
    BackendRequest request = call.request;
    client_.Send(std::move(request), [this, call = std::move(call), usedToken](BackendResponse response) mutable {
        // After a sign-out there is no token to renew, so the 401 goes straight to the caller.
        if (response.Status == 401 && !call.retried && user_) {
            // Most likely expired: a new token, then the call once more.
            if (idToken_ == usedToken) {
                idToken_.clear();
            }
            call.retried = true;
            call.request.BearerToken.clear();
            if (idToken_.empty()) {
                waitingForToken_.push_back(std::move(call));
                StartRefresh();
            } else {
                SendWithToken(std::move(call));
            }
            return;
        }
        if (call.onReply) {
            call.onReply(std::move(response));
        }
    });
}

// At most one refresh runs at a time. A refresh token works once, so a second request carrying the
// same one would be refused, and OnRefreshed would sign the user out.
void BackendAuth::StartRefresh() {
    if (refreshing_) {
        return;
    }
    refreshing_ = true;
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("refreshToken", JsonValue::FromString(refreshToken_));
    client_.Send({"POST", "/v1/auth/refresh", body.Write(), "", "", "local"},
                 [this](BackendResponse response) { OnRefreshed(response); });
}

void BackendAuth::OnRefreshed(const BackendResponse& response) {
    // Cleared first, so that a callback run below can start the next refresh.
    refreshing_ = false;
    if (response.Status == 401 || response.Status == 403) {
        // The backend no longer knows this session (revoked, expired, another database): the user is gone.
        Log::Warning("The cloud session was refused; signed out");
        // The queue is still in waitingForToken_ here; SignOut answers those calls with its own
        // 401.
        SignOut();
        return;
    }
    std::vector<Waiting> waiting = std::move(waitingForToken_);
    waitingForToken_.clear();
    const std::optional<JsonValue> answer = response.Ok() ? JsonValue::ParseStrict(response.Body) : std::nullopt;
    const std::string* idToken = answer ? StringMember(*answer, "idToken") : nullptr;
    if (idToken == nullptr) {
        // Any other failure, such as a 503, goes to every waiting call but keeps the user and
        // refresh token. idToken_ is not set, so a later authorized call tries the refresh again.
        const BackendResponse failure =
            response.Ok() ? Refusal(BackendError::Make("Internal", "the token answer could not be read"), 500)
                          : response;
        for (Waiting& call : waiting) {
            if (call.onReply) {
                call.onReply(failure);
            }
        }
        return;
    }
    idToken_ = *idToken;
    // Each refresh replaces the refresh token; the one just used is refused from now on, so the new one is kept
    // (the file replaced atomically) before anything else is sent.
    if (const std::string* refreshToken = StringMember(*answer, "refreshToken"); refreshToken != nullptr) {
        refreshToken_ = *refreshToken;
        SaveSession();
    }
    // Each call keeps its retried flag, so one that was already resent after a 401 does not get
    // another round.
    for (Waiting& call : waiting) {
        SendWithToken(std::move(call));
    }
}

} // namespace Platform::Backend
