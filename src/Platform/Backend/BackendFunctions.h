#pragma once

#include "Platform/Backend/BackendError.h"
#include "Platform/Json/JsonValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Backend {

class BackendAuth;
class BackendClient;

// The backend's callable functions, by name. A call carries its data (any JSON value, or none) and gets back the
// function's result, or a fault holding the errors the backend named.
class BackendFunctions {
public:
    struct CallFault {
        // The whole failure in one line, for the log.
        std::string Text;
        // The callable-function errors in it; none when the answer could not be read at all.
        std::vector<BackendError> Errors;
    };
    struct Outcome {
        std::optional<JsonValue> Result;
        std::optional<CallFault> Fault;
    };

    BackendFunctions(BackendClient& client, BackendAuth& auth);

    // signedIn: the call carries the user's ID token (every function but the server time needs one).
    void Call(const std::string& name, std::optional<JsonValue> data, bool signedIn, std::function<void(Outcome)> done);

private:
    BackendClient& client_;
    BackendAuth& auth_;
};

} // namespace Platform::Backend
