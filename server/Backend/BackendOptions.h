#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Backend {

// How a backend runs: its signing key, token lifetimes, the request rate per caller, its clock and where its
// log lines go.
struct BackendOptions {
    // Signs the ID tokens (a SecretSetting); never logged.
    std::string SigningKey;
    int64_t IdTokenSeconds = 3600;
    int64_t RefreshTokenSeconds = 90LL * 24 * 3600;
    // Requests per second and burst allowed per user (per peer address for calls without a token).
    double RequestsPerSecond = 20.0;
    double RequestBurst = 60.0;
    // Milliseconds since 1970; the system clock when empty.
    std::function<int64_t()> NowMs;
    // One line per entry (failures only); stderr when empty. Called from any of the serving threads.
    std::function<void(std::string_view)> Log;
};

} // namespace Backend
