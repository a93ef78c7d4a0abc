/*
 * Joins the backend client and its services to an embedded backend through a transport the test
 * can steer. Each request is recorded, then offered to Override, then stopped if Down is set, and
 * only then sent on. The client works inline, so SignIn, Read and Write queue their request and
 * pump before they look at the outcome.
 */
#include "Fakes/TestBackend.h"

#include "Backend/EmbeddedTransport.h"
#include "Platform/Backend/BackendTransport.h"
#include "Platform/Scene/Time.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace Fakes {

namespace {

class SwitchedTransport final : public Platform::Backend::BackendTransport {
public:
    SwitchedTransport(TestBackend& owner, const std::filesystem::path& folder)
        : owner_(owner), backend_(Backend::EmbeddedTransport::Open(folder, {})) {}

    Platform::Backend::BackendResponse Send(const Platform::Backend::BackendRequest& request) override {
        // Recorded before the switches, so requests that Override answers or Down stops are listed
        // too.
        owner_.Requests.push_back(request);
        // Override comes before Down, so a test can answer chosen requests during an outage;
        // nullopt passes the request on.
        if (owner_.Override) {
            if (std::optional<Platform::Backend::BackendResponse> answer = owner_.Override(request)) {
                return *answer;
            }
        }
        if (owner_.Down) {
            Platform::Backend::BackendResponse unreached;
            unreached.TransportError = "the backend was not reached: Connection";
            return unreached;
        }
        return backend_->Send(request);
    }

private:
    TestBackend& owner_;
    std::unique_ptr<Backend::EmbeddedTransport> backend_;
};

} // namespace

// The transport gets a reference to an object still being built. Down, Override and Requests are
// declared before Client, so they exist before it and outlive it.
TestBackend::TestBackend(const std::filesystem::path& folder, const std::string& name)
    : Client(std::make_unique<SwitchedTransport>(*this, folder / "backend"),
             Platform::Backend::BackendClient::Threading::Inline),
      Auth(Client, folder / (name + "-session.json"), "test"),
      Documents(Client, Auth, [] { return Platform::Time::RealSinceStartup(); }), Functions(Client, Auth),
      RemoteConfig(Client, Auth, folder / (name + "-remote-config.json")) {}

void TestBackend::Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        Client.Pump();
        Documents.Update();
    }
}

std::string TestBackend::SignIn(const std::string& credential) {
    bool done = false;
    Auth.SignInWithGameServicesCredential(credential, [&done](std::optional<Platform::Backend::BackendError> error) {
        if (error) {
            throw std::runtime_error("sign-in failed: " + error->Status);
        }
        done = true;
    });
    Pump();
    // Covers both a handler that has not run within the pumps and a missing user, so the user is
    // not dereferenced when null.
    if (!done || Auth.CurrentUser() == nullptr) {
        throw std::runtime_error("sign-in did not finish");
    }
    return Auth.CurrentUser()->UserId;
}

std::optional<Platform::Backend::DocumentSnapshot> TestBackend::Read(const std::string& path) {
    std::optional<Platform::Backend::DocumentSnapshot> found;
    const bool wasDown = Down;
    // Lifted for the read so that a test can inspect the backend during an outage. Other requests
    // sent in these pumps get through as well, and Override still applies.
    Down = false;
    Documents.Get(path, [&found](Platform::Backend::BackendDocuments::ReadResult result) {
        // A missing document and a failed read both leave the result at nullopt.
        if (result.Document && result.Document->Exists) {
            found = std::move(result.Document);
        }
    });
    Pump();
    Down = wasDown;
    return found;
}

void TestBackend::Write(const std::string& path, const std::string& bytes) {
    // The empty callback drops the outcome, so a failed write shows only in a later Read. Down is
    // not lifted here.
    Documents.Set(path, bytes, std::nullopt, {});
    Pump();
}

} // namespace Fakes
