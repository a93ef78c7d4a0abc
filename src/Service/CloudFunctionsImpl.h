#pragma once

#include "Service/CloudFunctions.h"

namespace Platform::Backend {
class BackendFunctions;
}

namespace Service {

// The callable functions over the backend. Request records go as their compact JSON text (a string value),
// answers are read back by member name; failures reach the callbacks with the texts the callers log.
class CloudFunctionsImpl final : public CloudFunctions {
public:
    explicit CloudFunctionsImpl(Platform::Backend::BackendFunctions& functions);

    void GetServerTime(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) override;
    void GetAdminMessages(
        std::function<void(std::optional<GetAdminMessagesResponse>, std::optional<std::string>)> callback) override;
    void SetAdminMessageRead(const std::string& messageId,
                             std::function<void(std::optional<std::string>)> callback) override;
    void UpdateDailyPerks(
        int utcOffsetSeconds,
        std::function<void(std::optional<DailyPerksResponse>, std::optional<std::string>)> callback) override;
    void
    SignStoreReceipt(const std::string& productId, const std::string& transactionId,
                     std::function<void(std::optional<std::string>, std::optional<std::string>)> callback) override;
    void VerifyStoreReceipt(
        const std::string& receipt, const std::string& productId, const std::string& transactionId,
        std::function<void(std::optional<CheckedReceipt>, std::optional<std::string>)> callback) override;

    // An empty hook.
    static void Log(const std::string&) {}

private:
    Platform::Backend::BackendFunctions& _functions;
};

} // namespace Service
