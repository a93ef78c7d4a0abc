#pragma once

#include "Service/DailyPerksResponse.h"
#include "Service/GetAdminMessagesResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Service {

// The callable cloud functions the game uses, by name. The app installs CloudFunctionsImpl; Instance is null
// without online services. Replies come on the main thread; the client never retries (its callers decide).
class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;

    static CloudFunctions* Instance;

    // Calls "getServerTimeJson"; success gets the server's unix seconds (milliseconds truncated),
    // fail a message. No retry of its own; returns at once.
    virtual void GetServerTime(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) = 0;
    // "getAdminMessages": the response and no error, or no response and the error.
    virtual void GetAdminMessages(
        std::function<void(std::optional<GetAdminMessagesResponse> response, std::optional<std::string> error)>
            callback) = 0;
    // "setAdminMessageRead": no error on success.
    virtual void SetAdminMessageRead(const std::string& messageId,
                                     std::function<void(std::optional<std::string> error)> callback) = 0;
    // "updateDailyPerks" with the device's zone offset.
    virtual void UpdateDailyPerks(
        int utcOffsetSeconds,
        std::function<void(std::optional<DailyPerksResponse> response, std::optional<std::string> error)> callback) = 0;

    // What the backend found in a store receipt: whether it signed it for this player, and for what. A receipt of a
    // transaction redeemed before is not valid again: AlreadyRedeemed then says so (with the ids).
    struct CheckedReceipt {
        bool Valid = false;
        bool AlreadyRedeemed = false;
        std::string ProductId;
        std::string TransactionId;
    };
    // "signStoreReceipt": the store's stand-in has the backend sign the receipt of a payment.
    virtual void SignStoreReceipt(
        const std::string& productId, const std::string& transactionId,
        std::function<void(std::optional<std::string> receipt, std::optional<std::string> error)> callback) = 0;
    // "verifyStoreReceipt": whether a receipt is one the backend signed for this player, for the payment the store
    // reported (its product and transaction); the backend redeems each transaction once.
    virtual void VerifyStoreReceipt(
        const std::string& receipt, const std::string& productId, const std::string& transactionId,
        std::function<void(std::optional<CheckedReceipt> checked, std::optional<std::string> error)> callback) = 0;
};

} // namespace Service
