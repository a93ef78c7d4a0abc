#pragma once

#include "Backend/BackendService.h"
#include "Platform/Backend/BackendTransport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace Backend {

class Storage;

// The backend in the game's own process: the service over SQLite in a folder of the game's data folder, its
// signing key beside it, answering on the client's worker thread without any network. It serves one player, whose
// requests it does not hold to a rate.
class EmbeddedTransport final : public Platform::Backend::BackendTransport {
public:
    static constexpr std::string_view SigningKeyFileName = "signing-key";
    static constexpr std::string_view SigningKeyVariable = "VELMORA_BACKEND_SIGNING_KEY";

    // Makes the folder when missing; throws std::runtime_error when the database or the key cannot be had. log gets
    // the backend's failures (from the worker thread).
    static std::unique_ptr<EmbeddedTransport> Open(const std::filesystem::path& folder,
                                                   std::function<void(std::string_view)> log);
    ~EmbeddedTransport() override;

    Platform::Backend::BackendResponse Send(const Platform::Backend::BackendRequest& request) override;

private:
    EmbeddedTransport(std::unique_ptr<Storage> storage, BackendOptions options);

    std::unique_ptr<Storage> storage_;
    BackendService service_;
};

} // namespace Backend
