#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Service {

// The callable cloud functions the game uses. Instance is null while the service does not exist; the
// online-services issue provides the real one. Replies come on the main thread.
class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;

    static CloudFunctions* Instance;

    // Calls "getServerTimeJson"; success gets the server's unix seconds (milliseconds truncated),
    // fail a message. No retry of its own; returns at once.
    virtual void GetServerTime(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) = 0;
};

} // namespace Service
