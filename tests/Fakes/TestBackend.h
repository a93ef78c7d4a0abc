#pragma once

#include "Platform/Backend/BackendAuth.h"
#include "Platform/Backend/BackendClient.h"
#include "Platform/Backend/BackendDocuments.h"
#include "Platform/Backend/BackendFunctions.h"
#include "Platform/Backend/BackendRemoteConfig.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Fakes {

// The real backend in the test's folder, as one installation reaches it: a client without a thread (each Pump sends
// what was queued and hands out the replies), with its authentication, documents, functions and remote
// configuration. The test can take the backend down or answer a request itself. Two of them on one folder are two
// installations of one backend.
class TestBackend {
public:
    // name tells this installation's session file apart from another's.
    TestBackend(const std::filesystem::path& folder, const std::string& name);
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    // Enough pumps for a request, its token refresh and what the handlers send next.
    void Pump(int rounds = 8);
    // Signs in with the credential; the user id.
    std::string SignIn(const std::string& credential);
    // The raw document as the backend holds it; nullopt when none.
    std::optional<Platform::Backend::DocumentSnapshot> Read(const std::string& path);
    // Writes bytes as this installation's user, whatever is there.
    void Write(const std::string& path, const std::string& bytes);

    // While true no request reaches the backend, as with the network down.
    bool Down = false;
    // Asked first for every request: an answer given replaces the backend's.
    std::function<std::optional<Platform::Backend::BackendResponse>(const Platform::Backend::BackendRequest&)> Override;
    // Every request sent, in order.
    std::vector<Platform::Backend::BackendRequest> Requests;

    Platform::Backend::BackendClient Client;
    Platform::Backend::BackendAuth Auth;
    Platform::Backend::BackendDocuments Documents;
    Platform::Backend::BackendFunctions Functions;
    Platform::Backend::BackendRemoteConfig RemoteConfig;
};

} // namespace Fakes
