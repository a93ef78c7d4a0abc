/*
 * Posts a named function's arguments as JSON and turns the reply into an Outcome holding either a
 * Result or a Fault.
 */
#include "Platform/Backend/BackendFunctions.h"

#include "Platform/Backend/BackendAuth.h"
#include "Platform/Backend/BackendClient.h"

#include <utility>

namespace Platform::Backend {

BackendFunctions::BackendFunctions(BackendClient& client, BackendAuth& auth) : client_(client), auth_(auth) {}

void BackendFunctions::Call(const std::string& name, std::optional<JsonValue> data, bool signedIn,
                            std::function<void(Outcome)> done) {
    JsonValue body = JsonValue::MakeObject();
    // Without data the member is left out, so the body is an empty object.
    if (data.has_value()) {
        body.AddMember("data", std::move(*data));
    }
    BackendRequest request{"POST", "/v1/functions/" + name, body.Write(), "", "", "local"};
    // Captures done but not this, so the reply does not depend on this object still existing.
    auto onReply = [done = std::move(done)](BackendResponse response) {
        Outcome outcome;
        if (response.Ok()) {
            const std::optional<JsonValue> answer = JsonValue::ParseStrict(response.Body);
            const JsonValue* result = answer ? answer->Find("result") : nullptr;
            // A success status alone is not enough: a body that does not parse or has no "result"
            // becomes a fault, with no backend error attached.
            if (result != nullptr) {
                outcome.Result = *result;
            } else {
                outcome.Fault = CallFault{"the function's answer could not be read", {}};
            }
        } else {
            BackendError error = BackendError::FromResponse(response);
            // Braced initializers run left to right, so the text, such as "Unavailable: HTTP
            // status 503", is built before error is moved.
            outcome.Fault = CallFault{error.Status + ": " + error.Message, {std::move(error)}};
        }
        if (done) {
            done(std::move(outcome));
        }
    };
    if (signedIn) {
        auth_.SendAuthorized(std::move(request), std::move(onReply));
    } else {
        client_.Send(std::move(request), std::move(onReply));
    }
}

} // namespace Platform::Backend
