/*
 * Each method here packs its arguments into one request, hands it to the backend with a function
 * name, and returns without waiting for the reply. The reply arrives as an Outcome in a lambda,
 * which deals with a fault first, then checks that the answer has the expected members, and only
 * then calls the caller's callback with typed values. The methods share no state beyond the
 * reference to the backend, so calls can overlap and need no particular order.
 */
#include "Service/CloudFunctionsImpl.h"

#include "Platform/Backend/BackendFunctions.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"

#include <utility>

namespace Service {

using Platform::JsonValue;
using Outcome = Platform::Backend::BackendFunctions::Outcome;

namespace {

// The text of a failed call as the callers log it: the fault's own text.
std::string FaultText(const Outcome& outcome) {
    // Without a fault the text is empty, so callers test Fault themselves first and don't infer
    // success or failure from this string.
    return outcome.Fault ? outcome.Fault->Text : std::string();
}

// A missing member and one that does not read as a 32-bit integer both give nullopt, so the caller
// needs a single test for either case.
std::optional<int> IntMember(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    return value != nullptr ? value->AsInt32() : std::nullopt;
}

} // namespace

// The backend object is only referenced, not owned, and must outlive this one. The reply lambdas
// capture the caller's callbacks and not this, so a late reply does not touch the controller
// object.
CloudFunctionsImpl::CloudFunctionsImpl(Platform::Backend::BackendFunctions& functions) : _functions(functions) {}

// Unlike the other calls, this one sends no argument, passes false as the third parameter, and
// splits success and failure into two callbacks, either of which may be empty.
void CloudFunctionsImpl::GetServerTime(std::function<void(int64_t)> success,
                                       std::function<void(const std::string&)> fail) {
    _functions.Call("getServerTimeJson", std::nullopt, false,
                    [success = std::move(success), fail = std::move(fail)](Outcome outcome) {
                        if (outcome.Fault) {
                            std::string text;
                            // Builds one line for each error in the fault, such as "Code: X,
                            // Message: Y", instead of using the fault's own text. A fault with no
                            // entries in Errors still reaches fail, with an empty string.
                            for (const Platform::Backend::BackendError& error : outcome.Fault->Errors) {
                                text += "Code: " + error.Status + ", Message: " + error.Message + "\n";
                            }
                            if (fail) {
                                fail(text);
                            }
                            return;
                        }
                        const JsonValue* serverTime = outcome.Result ? outcome.Result->Find("ServerTime") : nullptr;
                        // The value stays a double until its range has been checked, because
                        // converting an out-of-range double to int64_t is undefined behaviour. The
                        // upper bound of 9.0e18 lies just under the int64_t maximum of about
                        // 9.22e18.
                        const std::optional<double> milliseconds =
                            serverTime != nullptr && serverTime->IsNumber() ? serverTime->AsDouble() : std::nullopt;
                        // An answer that cannot be read calls neither callback.
                        if (!milliseconds || *milliseconds < 0.0 || *milliseconds > 9.0e18) {
                            return;
                        }
                        if (success) {
                            // The cast drops the fraction: 1700000000999 milliseconds become
                            // 1700000000 seconds, not 1700000001.
                            success(static_cast<int64_t>(*milliseconds * 0.001));
                        }
                    });
}

void CloudFunctionsImpl::GetAdminMessages(
    std::function<void(std::optional<GetAdminMessagesResponse>, std::optional<std::string>)> callback) {
    _functions.Call(
        "getAdminMessages", JsonValue::FromString(""), true, [callback = std::move(callback)](Outcome outcome) {
            if (outcome.Fault) {
                if (callback) {
                    callback(std::nullopt, "task cancelled or faulted: " + FaultText(outcome));
                }
                return;
            }
            const JsonValue* messages = outcome.Result ? outcome.Result->Find("Messages") : nullptr;
            if (messages == nullptr || !messages->IsObject()) {
                Platform::Log::Error("Exception while getting admin messages the answer has no Messages");
                return;
            }
            GetAdminMessagesResponse response;
            // Messages is an object keyed by message id, not an array, so the id comes from the
            // member name and the record is parsed separately. The response is handed over only
            // after the whole loop, so a caller does not see a partly read set.
            for (const auto& [id, record] : messages->Members()) {
                std::optional<Admin::AdminMessage> message = Admin::AdminMessage::FromJson(record);
                if (!message) {
                    Platform::Log::Error("Exception while getting admin messages message " + id + " cannot be read");
                    return;
                }
                response.Messages[id] = std::move(*message);
            }
            // An empty Messages object skips the loop and arrives here as a successful response
            // without messages.
            if (callback) {
                callback(std::move(response), std::nullopt);
            }
        });
}

void CloudFunctionsImpl::SetAdminMessageRead(const std::string& messageId,
                                             std::function<void(std::optional<std::string>)> callback) {
    JsonValue request = JsonValue::MakeObject();
    request.AddMember("MessageId", JsonValue::FromString(messageId));
    // The record is written to text and wrapped as a JSON string, so the backend function receives
    // a string it has to parse, not an object. The other calls that send a record do the same.
    _functions.Call("setAdminMessageRead", JsonValue::FromString(request.Write()), true,
                    [callback = std::move(callback)](Outcome outcome) {
                        if (!callback) {
                            return;
                        }
                        if (outcome.Fault) {
                            callback("task cancelled or faulted: " + FaultText(outcome));
                        } else {
                            // Success depends on the absence of a fault alone; the content of the
                            // answer is not looked at.
                            callback(std::nullopt);
                        }
                    });
}

void CloudFunctionsImpl::UpdateDailyPerks(
    int utcOffsetSeconds, std::function<void(std::optional<DailyPerksResponse>, std::optional<std::string>)> callback) {
    JsonValue request = JsonValue::MakeObject();
    request.AddMember("UtcOffsetSeconds", JsonValue::FromInt(utcOffsetSeconds));
    _functions.Call("updateDailyPerks", JsonValue::FromString(request.Write()), true,
                    [callback = std::move(callback)](Outcome outcome) {
                        if (outcome.Fault) {
                            if (callback) {
                                callback(std::nullopt, "task cancelled or faulted " + FaultText(outcome));
                            }
                            return;
                        }
                        // Points into outcome, which the lambda owns by value, so this pointer and
                        // the members found through it hold until the lambda returns.
                        const JsonValue* result = outcome.Result ? &*outcome.Result : nullptr;
                        const JsonValue* isNew = result != nullptr ? result->Find("HasNewDailyPerk") : nullptr;
                        const std::optional<int> day =
                            result != nullptr ? IntMember(*result, "NumberedDay") : std::nullopt;
                        const std::optional<int> offset =
                            result != nullptr ? IntMember(*result, "UtcOffsetSeconds") : std::nullopt;
                        // These tests ask whether the values could be read, not what they are:
                        // AsBool gives an optional, so HasNewDailyPerk set to false passes, and so
                        // does a day or offset of 0.
                        if (isNew == nullptr || !isNew->AsBool() || !day || !offset) {
                            Platform::Log::Error("The daily perks answer cannot be read");
                            return;
                        }
                        if (callback) {
                            // The order matters: day and offset are both ints, so swapping them
                            // would still compile.
                            callback(DailyPerksResponse{*isNew->AsBool(), *day, *offset}, std::nullopt);
                        }
                    });
}

void CloudFunctionsImpl::SignStoreReceipt(
    const std::string& productId, const std::string& transactionId,
    std::function<void(std::optional<std::string>, std::optional<std::string>)> callback) {
    JsonValue request = JsonValue::MakeObject();
    request.AddMember("ProductId", JsonValue::FromString(productId));
    request.AddMember("TransactionId", JsonValue::FromString(transactionId));
    _functions.Call("signStoreReceipt", JsonValue::FromString(request.Write()), true,
                    [callback = std::move(callback)](Outcome outcome) {
                        // A result that is missing or not an object leaves the pointer null, so it
                        // ends in the same branch as an answer without a Receipt.
                        const JsonValue* receipt =
                            outcome.Result && outcome.Result->IsObject() ? outcome.Result->Find("Receipt") : nullptr;
                        if (outcome.Fault || receipt == nullptr || !receipt->IsString()) {
                            // When there is a fault its text is reported, even if the answer is
                            // unreadable as well.
                            callback(std::nullopt, outcome.Fault ? FaultText(outcome) : "unreadable answer");
                            return;
                        }
                        callback(*receipt->AsString(), std::nullopt);
                    });
}

// Separates two kinds of negative reply: a fault or an answer without a readable Valid gives an
// error and no receipt, while a refused receipt is a normal answer with Valid false and no error.
void CloudFunctionsImpl::VerifyStoreReceipt(
    const std::string& receipt, const std::string& productId, const std::string& transactionId,
    std::function<void(std::optional<CheckedReceipt>, std::optional<std::string>)> callback) {
    JsonValue request = JsonValue::MakeObject();
    request.AddMember("Receipt", JsonValue::FromString(receipt));
    request.AddMember("ProductId", JsonValue::FromString(productId));
    request.AddMember("TransactionId", JsonValue::FromString(transactionId));
    _functions.Call("verifyStoreReceipt", JsonValue::FromString(request.Write()), true,
                    [callback = std::move(callback)](Outcome outcome) {
                        const JsonValue* result =
                            outcome.Result && outcome.Result->IsObject() ? &*outcome.Result : nullptr;
                        const JsonValue* valid = result != nullptr ? result->Find("Valid") : nullptr;
                        // Only a missing or non-boolean Valid is an error here; a readable false
                        // goes on to the checks below.
                        if (outcome.Fault || valid == nullptr || !valid->AsBool()) {
                            callback(std::nullopt, outcome.Fault ? FaultText(outcome) : "unreadable answer");
                            return;
                        }
                        CheckedReceipt checked;
                        checked.Valid = *valid->AsBool();
                        // AlreadyRedeemed counts only when Valid is false, so the two flags are
                        // never both true. If the member is missing or not a boolean, it is taken
                        // as false.
                        const JsonValue* redeemed = result->Find("AlreadyRedeemed");
                        checked.AlreadyRedeemed =
                            !checked.Valid && redeemed != nullptr && redeemed->AsBool().value_or(false);
                        const JsonValue* product = result->Find("ProductId");
                        const JsonValue* transaction = result->Find("TransactionId");
                        // A positive finding is passed on only together with both ids, which come
                        // from the answer and not from the arguments. For example, Valid true
                        // without a TransactionId is reported with both flags false and both ids
                        // empty. A plain refusal also takes the else branch, where its flags are
                        // already false, so any ids the answer carried are left out.
                        if ((checked.Valid || checked.AlreadyRedeemed) && product != nullptr && product->IsString() &&
                            transaction != nullptr && transaction->IsString()) {
                            checked.ProductId = *product->AsString();
                            checked.TransactionId = *transaction->AsString();
                        } else {
                            checked.Valid = false;
                            checked.AlreadyRedeemed = false;
                        }
                        callback(checked, std::nullopt);
                    });
}

} // namespace Service
