#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Backend {

class BackendAuth;
class BackendClient;

// The backend's remote configuration: values by key, every one a text. In-code defaults stand under the fetched
// values; a fetch brings the backend's values, an activation makes them the ones read, and the active values are
// kept in a file of the data folder for the next run.
class BackendRemoteConfig {
public:
    static constexpr std::string_view FileName = "remote-config.json";
    // A larger answer or file is not taken.
    static constexpr std::size_t MaxBytes = 1024 * 1024;

    BackendRemoteConfig(BackendClient& client, BackendAuth& auth, std::filesystem::path file);

    // done runs in a later pump.
    void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done);
    // done gets the failure's text, or nothing once the values are fetched.
    void Fetch(std::function<void(std::optional<std::string> error)> done);
    // Makes the fetched values the active ones; done tells whether anything changed.
    void Activate(std::function<void(bool changed)> done);

    // The defaults' keys together with the active ones, sorted.
    std::vector<std::string> Keys() const;
    bool HasKey(const std::string& key) const;
    // The active value, else the default, else empty.
    std::string GetString(const std::string& key) const;
    // The value read as a whole number; nullopt when it is none.
    std::optional<int64_t> GetLong(const std::string& key) const;

private:
    void LoadActive();
    void SaveActive() const;

    BackendClient& client_;
    BackendAuth& auth_;
    std::filesystem::path file_;
    std::map<std::string, std::string> defaults_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::map<std::string, std::string> active_;
};

} // namespace Platform::Backend
