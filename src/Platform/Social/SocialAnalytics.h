#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// The social network's SDK as far as the game reports to it: the app's activation, app events with an optional
// value to sum, and purchases. The desktop has no such SDK; this stand-in writes each report as a JSON line to
// "social-analytics.jsonl" in the data folder (moved to "social-analytics.jsonl.1" past 1 MiB), which is what the
// SDK would send, so the reports can be read and checked. A line holds the report and the unix second, no ids.
class SocialAnalytics {
public:
    static constexpr std::string_view FileName = "social-analytics.jsonl";
    static constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;

    explicit SocialAnalytics(std::filesystem::path folder);

    // Ready at once: the completion runs before this returns.
    void Initialize(const std::function<void()>& completed);
    bool IsInitialized() const { return _initialized; }
    void ActivateApp();
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                     const std::vector<std::pair<std::string, std::string>>& parameters);
    // The price as a decimal number in the currency of its ISO 4217 code.
    void LogPurchase(double price, std::string_view currencyCode);

    const std::filesystem::path& File() const { return _file; }

private:
    void Append(const std::string& line);

    std::filesystem::path _file;
    bool _initialized = false;
};

} // namespace Platform
