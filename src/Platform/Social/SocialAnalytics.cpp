/*
 * Turns each report into one JSON object and appends it as a line to a log file. The public report
 * methods build the object from a shared starting member, add their own fields and the device
 * time, and hand the text to Append, which does all the file work. None of them checks the
 * initialized flag.
 */
#include "Platform/Social/SocialAnalytics.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"

#include <fstream>
#include <system_error>

namespace Platform {

namespace {

JsonValue Report(std::string_view kind) {
    JsonValue line = JsonValue::MakeObject();
    line.AddMember("report", JsonValue::FromString(kind));
    return line;
}

} // namespace

SocialAnalytics::SocialAnalytics(std::filesystem::path folder) : _file(std::move(folder) / FileName) {}

void SocialAnalytics::Initialize(const std::function<void()>& completed) {
    // Set before the callback runs, so a completion that asks IsInitialized already gets true.
    _initialized = true;
    if (completed) {
        completed();
    }
}

void SocialAnalytics::ActivateApp() {
    JsonValue line = Report("activate_app");
    line.AddMember("time", JsonValue::FromInt(Time::DeviceUnixSeconds()));
    Append(line.Write());
}

void SocialAnalytics::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                  const std::vector<std::pair<std::string, std::string>>& parameters) {
    JsonValue line = Report("app_event");
    line.AddMember("name", JsonValue::FromString(name));
    // Without a value the member is left out, so a reader can tell "no value" from a reported 0.
    if (valueToSum.has_value()) {
        line.AddMember("value_to_sum", JsonValue::FromDouble(*valueToSum));
    }
    JsonValue params = JsonValue::MakeObject();
    for (const auto& [key, value] : parameters) {
        params.AddMember(key, JsonValue::FromString(value));
    }
    line.AddMember("params", std::move(params));
    line.AddMember("time", JsonValue::FromInt(Time::DeviceUnixSeconds()));
    Append(line.Write());
}

void SocialAnalytics::LogPurchase(double price, std::string_view currencyCode) {
    JsonValue line = Report("purchase");
    line.AddMember("price", JsonValue::FromDouble(price));
    line.AddMember("currency", JsonValue::FromString(currencyCode));
    line.AddMember("time", JsonValue::FromInt(Time::DeviceUnixSeconds()));
    Append(line.Write());
}

void SocialAnalytics::Append(const std::string& line) {
    std::error_code error;
    // On failure, such as no file yet, file_size returns the largest uintmax_t, which passes the
    // size test; only !error then prevents a rename. The size is taken before the append, so a
    // file of 1048575 bytes still gets this line and moves at the next report.
    if (std::filesystem::file_size(_file, error) >= MaxFileBytes && !error) {
        std::filesystem::path old = _file;
        old += ".1";
        // Replaces an earlier ".1", so one older file is kept. If the rename fails, the line still
        // goes to the current file.
        std::filesystem::rename(_file, old, error);
    }
    std::ofstream out(_file, std::ios::app | std::ios::binary);
    if (!out) {
        Log::Warning("Social analytics: the report log cannot be written");
        return;
    }
    out << line << '\n';
}

} // namespace Platform
