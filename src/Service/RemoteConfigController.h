#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Service {

// The remote configuration: in-code defaults, the backend's values fetched and activated once per start, then
// the update prompt and RemoteConfigFetched. The app installs RemoteConfigControllerImpl; Instance is null without
// online services and the start is skipped.
class RemoteConfigController {
public:
    virtual ~RemoteConfigController() = default;

    static inline RemoteConfigController* Instance = nullptr;

    // Sets the in-code defaults, then fetches and activates the remote values.
    virtual void Initialize() = 0;
    // While the game runs: fetches and activates the remote values again, so that the remote events and the sales
    // the operators set since the start take effect; the update prompt and the store stay those of the start.
    virtual void Refetch() {}
    // The key's value as a whole number when the configuration has the key, else fallback.
    virtual int64_t GetLong(std::string_view key, int64_t fallback) const = 0;
    // The key's text when the configuration has the key.
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
};

} // namespace Service
