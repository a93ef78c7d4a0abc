/*
 * Runs the backend service inside the calling process. Open prepares the folder, the signing key
 * and the SQLite database in turn, and Send then passes each request straight to the service and
 * returns its answer.
 */
#include "Backend/EmbeddedTransport.h"

#include "Backend/SecretSetting.h"
#include "Backend/SqliteStorage.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace Backend {

std::unique_ptr<EmbeddedTransport> EmbeddedTransport::Open(const std::filesystem::path& folder,
                                                           std::function<void(std::string_view)> log) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw std::runtime_error("The backend folder " + folder.string() + " cannot be made: " + ec.message());
    }
    BackendOptions options;
    options.SigningKey = SecretSetting::Load(SigningKeyVariable, folder / SigningKeyFileName);
    options.Log = std::move(log);
    // One player in its own process: a simulated run may send years of syncs in minutes, and nobody else waits.
    options.RequestsPerSecond = 1e9;
    options.RequestBurst = 1e9;
    auto storage = std::make_unique<SqliteStorage>(folder / SqliteStorage::FileName);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<EmbeddedTransport>(new EmbeddedTransport(std::move(storage), std::move(options)));
}

// The service keeps a reference to the storage, so storage_ has to stay declared before service_:
// it is built first and destroyed last.
EmbeddedTransport::EmbeddedTransport(std::unique_ptr<Storage> storage, BackendOptions options)
    : storage_(std::move(storage)), service_(*storage_, std::move(options)) {}

EmbeddedTransport::~EmbeddedTransport() = default;

Platform::Backend::BackendResponse EmbeddedTransport::Send(const Platform::Backend::BackendRequest& request) {
    return service_.Handle(request);
}

} // namespace Backend
