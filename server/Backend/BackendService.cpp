/*
 * Answers the game's backend requests: sign-in, documents, remote configuration, usage events and
 * callable functions. Handle is the outer boundary and turns exceptions into error answers; Route
 * inside it checks size and path, then passes the request to a handler. Except for sign-in,
 * refresh and the server time, a handler's work starts only once UserOf has named the caller and
 * the rate limiter has let that user through. Request bodies are parsed strictly before their
 * contents are used, and accounts, sessions, documents and redeemed transactions are kept through
 * Storage. Sign-in and refresh both end in Session, which hands out the token pair that the later
 * calls depend on.
 */
#include "Backend/BackendService.h"

#include "Backend/Storage.h"
#include "Platform/Crypto/RandomHex.h"
#include "Platform/Json/JsonValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace Backend {

using Platform::JsonValue;
using Platform::Backend::BackendRequest;
using Platform::Backend::BackendResponse;

namespace {

// The trailing slash belongs to both prefixes: "/v1/documents" alone matches no route and gets
// 404, and what follows the prefix can be cut off with one substr.
constexpr std::string_view DocumentsRoute = "/v1/documents/";
constexpr std::string_view FunctionsRoute = "/v1/functions/";

// Leaves Revision and UpdateTimeMs unset; Document fills them in afterwards for a successful
// write.
BackendResponse Answer(int status, const JsonValue& body) {
    BackendResponse response;
    response.Status = status;
    response.Body = body.Write();
    return response;
}

// The body has the form {"error":{"status":"NotFound","message":"no such route"}}. The message
// goes to the caller as it stands, so details of a failure belong in the log instead.
BackendResponse Error(int status, std::string_view name, std::string_view message) {
    JsonValue error = JsonValue::MakeObject();
    error.AddMember("status", JsonValue::FromString(name));
    error.AddMember("message", JsonValue::FromString(message));
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("error", std::move(error));
    return Answer(status, body);
}

BackendResponse BadRequest(std::string_view message) {
    return Error(400, "InvalidArgument", message);
}

// A missing, forged or expired token and an ended session all get this one answer, so the caller
// is not told which check failed.
BackendResponse Unauthenticated() {
    return Error(401, "Unauthenticated", "a valid ID token is required");
}

BackendResponse TooMany() {
    return Error(429, "ResourceExhausted", "too many requests; slow down");
}

// The envelope of the callable functions: their value sits under "result", while the other routes
// put their members at the top level of the body.
BackendResponse Result(JsonValue result) {
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("result", std::move(result));
    return Answer(200, body);
}

// One JSON object from outside, as every reader of it would see the same: no member named twice at any depth, at
// most JsonValue::MaxStrictValues values (so a hostile body costs bounded memory) and MaxNesting levels.
std::optional<JsonValue> ParseBody(std::string_view text, std::string& why) {
    std::string error;
    std::optional<JsonValue> value = JsonValue::ParseStrict(text, &error);
    if (!value) {
        why = "the body must be one JSON object: " + error;
        return std::nullopt;
    }
    // A lone number or an array is valid JSON too, but the callers look members up by name and
    // need an object.
    if (!value->IsObject()) {
        why = "the body must be one JSON object";
        return std::nullopt;
    }
    if (BackendService::Depth(*value) > BackendService::MaxNesting) {
        why = "the body is nested too deeply";
        return std::nullopt;
    }
    return value;
}

// An object parsed from text, held to the size and nesting limits, with members only of the names allowed.
std::optional<JsonValue> StrictObject(std::string_view text, std::size_t maxBytes,
                                      std::initializer_list<std::string_view> allowed, std::string& why) {
    // Measured before parsing, so that an oversized text costs no parse. This also covers the JSON
    // texts that functions receive inside a string.
    if (text.size() > maxBytes) {
        why = "the request is too large";
        return std::nullopt;
    }
    std::optional<JsonValue> value = ParseBody(text, why);
    if (!value) {
        return std::nullopt;
    }
    // Only unknown names are refused here. An allowed name that is missing passes, so each caller
    // still has to test for the members it requires.
    for (const auto& [name, member] : value->Members()) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            why = "unknown member \"" + name + "\"";
            return std::nullopt;
        }
    }
    return value;
}

// Null stands for both a missing member and one of another type. The pointer leads into the
// object's own text, so it must not outlive the object.
const std::string* StringMember(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    return value != nullptr && value->IsString() ? value->AsString() : nullptr;
}

// The members of a saved progress document and the kinds each may hold.
enum class FieldKind { Text, Integer, Timestamp };
// One row of the table that CheckProgress searches by name.
struct ProgressField {
    std::string_view name;
    FieldKind kind;
};
// A name not listed here makes CheckProgress refuse the whole document, so a new member has to be
// added here before clients may send it. No row is mandatory: an empty object passes.
constexpr ProgressField ProgressFields[] = {
    {"CloudUserId", FieldKind::Text},
    {"LegacyUserId", FieldKind::Text},
    {"StartTimestamp", FieldKind::Integer},
    {"SavegameVersion", FieldKind::Integer},
    {"ClientVersion", FieldKind::Text},
    {"LastSessionStartTimestamp", FieldKind::Integer},
    {"LastClientSyncTimestamp", FieldKind::Integer},
    {"Platform", FieldKind::Text},
    {"LastSyncTimestamp", FieldKind::Timestamp},
    {"SerializedDefaultGameState", FieldKind::Text},
    {"SerializedMetaState", FieldKind::Text},
    {"SerializedEventStates", FieldKind::Text},
};

// Empty when the document is a progress record the given user may keep; the reason otherwise.
std::string CheckProgress(const JsonValue& document, const std::string& userId) {
    // The loop runs over the document's members and not over the table, which is why absent
    // members are accepted.
    for (const auto& [name, value] : document.Members()) {
        const auto field = std::find_if(std::begin(ProgressFields), std::end(ProgressFields),
                                        [&](const ProgressField& f) { return f.name == name; });
        if (field == std::end(ProgressFields)) {
            return "unknown member \"" + name + "\"";
        }
        // Text and Timestamp members may be null; Integer members get no such exception. The final
        // return false covers a kind without a case of its own.
        const bool fits = [&] {
            switch (field->kind) {
            case FieldKind::Text:
                return value.IsNull() || value.IsString();
            case FieldKind::Integer:
                return value.AsInt64().has_value();
            case FieldKind::Timestamp:
                return value.IsNull() || value.AsInt64().has_value();
            }
            return false;
        }();
        if (!fits) {
            return "member \"" + name + "\" has the wrong type";
        }
    }
    // An absent or null CloudUserId is accepted; only a text that names someone else is refused.
    if (const JsonValue* owner = document.Find("CloudUserId"); owner != nullptr && owner->IsString()) {
        if (*owner->AsString() != userId) {
            // Document compares against this exact text to answer 403 instead of 400, so the two
            // places must change together.
            return "CloudUserId is another user's";
        }
    }
    return {};
}

// Plain ASCII ranges are compared, so the result does not depend on the process's locale. An empty
// name fails.
bool IsAnalyticsName(std::string_view text) {
    return !text.empty() && text.size() <= BackendService::MaxAnalyticsNameLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// Names that would carry an account, a credential or a payment into the usage log; the intake takes none of them.
bool IsPersonalName(std::string_view name) {
    // Only this copy is lowered, so the check ignores case while the caller's name keeps its
    // spelling.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // A hit anywhere in the name counts, not just a whole word: "UserEmail" is refused, and so is
    // "fluid_level", because it contains "uid".
    for (const std::string_view word : {"token", "receipt", "password", "secret", "email", "mail", "userid", "user_id",
                                        "uid", "credential", "transaction", "phone", "address"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The limit counts bytes, not characters, so text outside ASCII reaches it with fewer letters. A
// text that is too long is refused, not shortened.
std::optional<JsonValue> AnalyticsText(const JsonValue& value) {
    if (!value.IsString() || value.AsString()->size() > BackendService::MaxAnalyticsTextLength) {
        return std::nullopt;
    }
    return JsonValue::FromString(*value.AsString());
}

// One usage event or user property as it may be kept: rebuilt from the members the intake knows, so nothing else
// the sender put in reaches the store. Empty with the reason when the item is not one.
std::optional<JsonValue> AnalyticsLine(const JsonValue& item, std::string& why) {
    if (!item.IsObject()) {
        why = "every item must be an object";
        return std::nullopt;
    }
    // Zero is accepted as a time; a missing, negative or non-integer one is refused.
    const JsonValue* time = item.Find("time");
    const std::optional<int64_t> seconds = time != nullptr ? time->AsInt64() : std::nullopt;
    if (!seconds || *seconds < 0) {
        why = "time must be a unix second";
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 3> EventMembers{"event", "params", "time"};
    static constexpr std::array<std::string_view, 3> PropertyMembers{"property", "value", "time"};
    // The presence of "event" alone decides the kind. An item with both "event" and "property" is
    // therefore judged as an event and fails below, since "property" is not among an event's
    // members.
    const bool isEvent = item.Find("event") != nullptr;
    const std::array<std::string_view, 3>& allowed = isEvent ? EventMembers : PropertyMembers;
    // With three members, all of them allowed, and repeated names already refused by ParseStrict,
    // the item must hold exactly the three expected names. Neither test would be enough alone.
    if (item.Members().size() != allowed.size() ||
        !std::all_of(item.Members().begin(), item.Members().end(), [&](const auto& member) {
            return std::find(allowed.begin(), allowed.end(), member.first) != allowed.end();
        })) {
        why = "an item holds event, params and time, or property, value and time";
        return std::nullopt;
    }
    const JsonValue* nameValue = item.Find(isEvent ? "event" : "property");
    const std::string* name = nameValue != nullptr ? nameValue->AsString() : nullptr;
    if (name == nullptr || !IsAnalyticsName(*name) || IsPersonalName(*name)) {
        why = "names are 1 to 40 of A-Z, a-z, 0-9 and _, and name no personal data";
        return std::nullopt;
    }
    // The line is built from checked values only; the sender's object itself is never copied into
    // it.
    JsonValue line = JsonValue::MakeObject();
    line.AddMember(isEvent ? "event" : "property", JsonValue::FromString(*name));
    if (!isEvent) {
        const JsonValue* given = item.Find("value");
        std::optional<JsonValue> value = given != nullptr ? AnalyticsText(*given) : std::nullopt;
        if (!value) {
            why = "a property's value is a text of at most 100 bytes";
            return std::nullopt;
        }
        line.AddMember("value", std::move(*value));
        line.AddMember("time", JsonValue::FromInt(*seconds));
        return line;
    }
    const JsonValue* given = item.Find("params");
    // The count is limited before the loop, which bounds both the work per item and the repeated
    // searches in kept.
    if (given == nullptr || !given->IsObject() || given->Size() > BackendService::MaxAnalyticsParameters) {
        why = "params is an object of at most 25 members";
        return std::nullopt;
    }
    JsonValue kept = JsonValue::MakeObject();
    for (const auto& [key, value] : given->Members()) {
        if (!IsAnalyticsName(key) || IsPersonalName(key) || kept.Find(key) != nullptr) {
            // The name is cut to the permitted length before it is quoted back, so an overlong one
            // does not swell the answer.
            why =
                "parameter \"" + key.substr(0, BackendService::MaxAnalyticsNameLength) + "\" is not a usage parameter";
            return std::nullopt;
        }
        // The order of these branches matters: a number is first tried as a 64-bit integer, so
        // whole values keep their exact form, and only what does not fit is kept as a double, such
        // as 2.5. Infinite values, booleans, null, arrays and objects fall through to the refusal.
        if (value.IsString()) {
            std::optional<JsonValue> text = AnalyticsText(value);
            if (!text) {
                why = "parameter texts are at most 100 bytes";
                return std::nullopt;
            }
            kept.AddMember(key, std::move(*text));
        } else if (const std::optional<int64_t> whole = value.IsNumber() ? value.AsInt64() : std::nullopt) {
            kept.AddMember(key, JsonValue::FromInt(*whole));
        } else if (const std::optional<double> number = value.IsNumber() ? value.AsDouble() : std::nullopt;
                   number && std::isfinite(*number)) {
            kept.AddMember(key, JsonValue::FromDouble(*number));
        } else {
            why = "parameters are texts or finite numbers";
            return std::nullopt;
        }
    }
    line.AddMember("params", std::move(kept));
    line.AddMember("time", JsonValue::FromInt(*seconds));
    return line;
}

// Rounds towards minus infinity, where C++ division rounds towards zero. FloorDiv(1500, 1000) is
// 1; for -1500 the quotient is -1 with a remainder of -500, and as the signs differ the result is
// -2. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// The accepted characters leave out '/', '.' and '|', which separate the pieces of document paths,
// refresh tokens and receipts. An id that passes can be joined into any of these and split out
// again without ambiguity.
bool BackendService::IsValidId(std::string_view text) {
    return !text.empty() && text.size() <= MaxIdLength && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Counts container levels: a plain value is 0, {} is 1 and {"a":[1]} is 2. It calls itself for
// each nested value, so its stack use grows with the nesting.
int BackendService::Depth(const JsonValue& value) {
    int deepest = 0;
    for (const JsonValue& item : value.Items()) {
        deepest = std::max(deepest, Depth(item));
    }
    for (const auto& member : value.Members()) {
        deepest = std::max(deepest, Depth(member.second));
    }
    return value.IsArray() || value.IsObject() ? deepest + 1 : 0;
}

// Members are initialised in the order the class declares them, whatever the order here. As
// tokens_ and limiter_ read options_, and receipts_ reads tokens_, that declaration order has to
// be kept. Receipts get a key of their own derived from the signing key, so replacing the signing
// key also stops earlier receipts from verifying.
BackendService::BackendService(Storage& storage, BackendOptions options)
    : storage_(storage), options_(std::move(options)), tokens_(options_.SigningKey),
      receipts_(tokens_.Mac("store-receipts")), limiter_(storage_, options_.RequestsPerSecond, options_.RequestBurst) {
    // Throwing from the constructor means that no service object exists with a shorter key; 31
    // characters are refused, 32 accepted.
    if (options_.SigningKey.size() < 32) {
        throw std::invalid_argument("the backend's signing key must hold at least 32 characters");
    }
}

// Milliseconds throughout; settings given in seconds are multiplied by 1000 before they are added
// to this. With NowMs set, every time used in this class comes from that function.
int64_t BackendService::Now() const {
    if (options_.NowMs) {
        return options_.NowMs();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void BackendService::Log(std::string_view line) const {
    if (options_.Log) {
        options_.Log(line);
    } else {
        std::cerr << "velmora-backend: " << line << "\n";
    }
}

std::optional<std::string> BackendService::UserOf(const BackendRequest& request) const {
    if (request.BearerToken.empty()) {
        return std::nullopt;
    }
    // The token's own content is verified first, so a token that fails there costs no session
    // lookup in the database.
    std::optional<IdClaims> claims = tokens_.Verify(request.BearerToken, Now());
    if (!claims || !IsValidId(claims->UserId) || !IsValidId(claims->SessionId)) {
        return std::nullopt;
    }
    // A session ended (revoked, a refresh token used twice) ends its ID tokens at once, on every server.
    if (!storage_.SessionExists(claims->SessionId, claims->UserId)) {
        return std::nullopt;
    }
    return std::move(claims->UserId);
}

// StorageError is caught ahead of the general case because its kind selects the status. The caller
// gets a fixed text, while the method, path and exception text go to the log.
BackendResponse BackendService::Handle(const BackendRequest& request) {
    try {
        return Route(request);
    } catch (const StorageError& failure) {
        Log(std::string("failed: ") + request.Method + " " + request.Path + ": " + failure.what());
        // Full and Unavailable have statuses of their own so that a client can tell them apart;
        // Failed leaves the switch and gets the general 500.
        switch (failure.GetKind()) {
        case StorageError::Kind::Full:
            return Error(507, "ResourceExhausted", "the backend's storage is full; nothing was written");
        case StorageError::Kind::Unavailable:
            return Error(503, "Unavailable", "the backend's database cannot take this now; try again later");
        case StorageError::Kind::Failed:
            break;
        }
        return Error(500, "Internal", "the backend failed; try again later");
    } catch (const std::exception& exception) {
        Log(std::string("failed: ") + request.Method + " " + request.Path + ": " + exception.what());
        return Error(500, "Internal", "the backend failed; try again later");
    }
}

BackendResponse BackendService::Route(const BackendRequest& request) {
    const std::string_view path = request.Path;
    const bool documentRoute = path.starts_with(DocumentsRoute);
    // Comes before any token check or rate count, so an oversized body is turned away at the least
    // cost. The document limit applies to every method on that route.
    if (request.Body.size() > (documentRoute ? MaxDocumentBytes : MaxRequestBytes)) {
        return Error(413, "InvalidArgument", "the request is too large");
    }
    if (path == "/v1/auth/signIn" || path == "/v1/auth/refresh") {
        if (request.Method != "POST") {
            return Error(405, "InvalidArgument", "use POST");
        }
        // No user is known yet at this point, so calls are counted by peer. The "peer:" and
        // "user:" prefixes keep the two kinds of caller from sharing a counter.
        if (!limiter_.Allow("peer:" + request.Peer, Now())) {
            return TooMany();
        }
        return path == "/v1/auth/signIn" ? SignIn(request) : Refresh(request);
    }
    if (path.starts_with(FunctionsRoute)) {
        if (request.Method != "POST") {
            return Error(405, "InvalidArgument", "use POST");
        }
        // No token is asked for here, because one function is answered without it; Function does
        // its own identity and rate checks.
        return Function(request, path.substr(FunctionsRoute.size()));
    }
    if (path == "/v1/analytics/events") {
        if (request.Method != "POST") {
            return Error(405, "InvalidArgument", "use POST");
        }
        const std::optional<std::string> userId = UserOf(request);
        if (!userId) {
            return Unauthenticated();
        }
        if (!limiter_.Allow("user:" + *userId, Now())) {
            return TooMany();
        }
        return AnalyticsIntake(request, *userId);
    }
    if (path == "/v1/remoteconfig" || documentRoute) {
        // Identity and rate come before the method check on these routes, so a wrong method
        // without a valid token gets 401, not 405.
        const std::optional<std::string> userId = UserOf(request);
        if (!userId) {
            return Unauthenticated();
        }
        if (!limiter_.Allow("user:" + *userId, Now())) {
            return TooMany();
        }
        if (!documentRoute) {
            if (request.Method != "GET") {
                return Error(405, "InvalidArgument", "use GET");
            }
            return RemoteConfig(*userId);
        }
        const std::string_view rest = path.substr(DocumentsRoute.size());
        // Splits at the first slash: "progress/abc" gives the collection "progress" and the id
        // "abc". Any further slash stays in the id, where IsValidId refuses it.
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return Error(404, "NotFound", "no such document");
        }
        return Document(request, *userId, rest.substr(0, slash), rest.substr(slash + 1));
    }
    return Error(404, "NotFound", "no such route");
}

// The last step of both SignIn and Refresh, to be called only after storage has accepted the
// session, since UserOf looks the session up for each ID token.
BackendResponse BackendService::Session(const std::string& userId, const std::string& sessionId,
                                        const std::string& refreshToken) {
    const int64_t now = Now();
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("uid", JsonValue::FromString(userId));
    body.AddMember("idToken",
                   JsonValue::FromString(tokens_.Issue(userId, sessionId, now + options_.IdTokenSeconds * 1000)));
    // In seconds, unlike the token's own expiry, which is in milliseconds: with the default 3600
    // the token ends at now + 3,600,000.
    body.AddMember("expiresIn", JsonValue::FromInt(options_.IdTokenSeconds));
    body.AddMember("refreshToken", JsonValue::FromString(refreshToken));
    return Answer(200, body);
}

// A refresh token is "<session id>.<random>.<HMAC of the rest>", so that only a token this backend issued can end a
// session as reused; the database keeps only its hash.
std::string BackendService::NewRefreshToken(const std::string& sessionId) const {
    // A failure throws instead of falling back to a weaker value; Handle turns that into a 500.
    const std::optional<std::string> secret = Platform::RandomHex(32);
    if (!secret) {
        throw std::runtime_error("the system's random generator failed");
    }
    const std::string body = sessionId + "." + *secret;
    // The "refresh|" prefix ties the MAC to this one use. Refresh rebuilds the same text to check
    // it, so a change here must be made there as well.
    return body + "." + tokens_.Mac("refresh|" + body);
}

BackendResponse BackendService::SignIn(const BackendRequest& request) {
    std::string why;
    const std::optional<JsonValue> body = StrictObject(request.Body, MaxRequestBytes, {"credential"}, why);
    if (!body) {
        return BadRequest(why);
    }
    const std::string* credential = StringMember(*body, "credential");
    if (credential == nullptr || !IsValidId(*credential)) {
        return BadRequest("credential must be 1 to 128 of A-Z, a-z, 0-9, _ and -");
    }
    // Only a candidate: the id that FindOrCreateAccount returns is the one used from there on, so
    // the value made here must not be used for the session.
    const std::optional<std::string> newUserId = Platform::RandomHex(14);
    const std::optional<std::string> sessionId = Platform::RandomHex(16);
    if (!newUserId || !sessionId) {
        throw std::runtime_error("the system's random generator failed");
    }
    const std::string refreshToken = NewRefreshToken(*sessionId);
    const int64_t now = Now();
    // Storage is given the credential's hash, not the credential.
    const std::string userId = storage_.FindOrCreateAccount(Tokens::Hash(*credential), *newUserId, now);
    // Stored before the answer is built, so if this throws, the caller receives no token. The
    // default lifetime of 7,776,000 seconds is added as 7,776,000,000 milliseconds.
    storage_.StartSession({*sessionId, userId, Tokens::Hash(refreshToken), now + options_.RefreshTokenSeconds * 1000},
                          now, MaxSessionsPerUser);
    return Session(userId, *sessionId, refreshToken);
}

BackendResponse BackendService::Refresh(const BackendRequest& request) {
    std::string why;
    const std::optional<JsonValue> body = StrictObject(request.Body, MaxRequestBytes, {"refreshToken"}, why);
    if (!body) {
        return BadRequest(why);
    }
    const std::string* refreshToken = StringMember(*body, "refreshToken");
    // The length limit bounds the hashing and MAC work that follows.
    if (refreshToken == nullptr || refreshToken->empty() || refreshToken->size() > 256) {
        return BadRequest("refreshToken must be a text");
    }
    // A token of an earlier version has no session id in it: its session is known by its hash. A token of this
    // version that this backend did not sign is refused before it can touch a session.
    const std::size_t dot = refreshToken->find('.');
    // For "s1.ab.cd" the first dot is at 2 and the last at 5, so the session id is "s1", the
    // signed text "refresh|s1.ab" and the MAC "cd". If both searches find the same dot, as in
    // "s1.ab", the MAC part is missing and the token is refused.
    const std::size_t macDot = refreshToken->rfind('.');
    const std::string sessionId = dot == std::string::npos ? Tokens::Hash(*refreshToken) : refreshToken->substr(0, dot);
    if (!IsValidId(sessionId) ||
        (dot != std::string::npos &&
         (macDot == dot || !tokens_.CheckMac("refresh|" + refreshToken->substr(0, macDot),
                                             std::string_view(*refreshToken).substr(macDot + 1))))) {
        return Error(401, "Unauthenticated", "the session has ended; sign in again");
    }
    // Made before the rotation because its hash has to be stored by that same call. The session id
    // stays the same; the text is returned only if the outcome is Rotated.
    const std::string replacement = NewRefreshToken(sessionId);
    const int64_t now = Now();
    // Old and new hash go to storage in one call, so this code has no gap between checking the old
    // token and replacing it. The expiry is counted afresh from now, so a session in regular use
    // keeps being extended.
    const Rotation rotation = storage_.RotateSession(sessionId, Tokens::Hash(*refreshToken), Tokens::Hash(replacement),
                                                     now + options_.RefreshTokenSeconds * 1000, now);
    if (rotation.Outcome == RefreshOutcome::Reused) {
        // Whoever holds the newer token, the session can no longer be trusted: all of it has ended.
        Log("a replaced refresh token of user " + rotation.UserId + " was used again; that session has ended");
    }
    // Every other outcome gets the same answer as a badly signed token, so the caller does not
    // learn that a reuse was noticed.
    if (rotation.Outcome != RefreshOutcome::Rotated) {
        return Error(401, "Unauthenticated", "the session has ended; sign in again");
    }
    return Session(rotation.UserId, sessionId, replacement);
}

// Checks run in a fixed order: collection, id, ownership, then method. Another user's document
// therefore gives 403 whether or not it exists, as storage has not been asked yet.
BackendResponse BackendService::Document(const BackendRequest& request, const std::string& userId,
                                         std::string_view collection, std::string_view id) {
    const bool progress = collection == "progress";
    if (!progress && collection != "players" && collection != "game_progress") {
        return Error(404, "NotFound", "no such collection");
    }
    if (!IsValidId(id)) {
        return BadRequest("a document id is 1 to 128 of A-Z, a-z, 0-9, _ and -");
    }
    if (id != userId) {
        return Error(403, "PermissionDenied", "a user reads and writes only its own documents");
    }
    // Built only after the collection matched one of three names and the id equalled the caller's,
    // so a caller can reach no more than three paths.
    const std::string path = std::string(collection) + "/" + std::string(id);
    if (request.Method == "GET") {
        const std::optional<StoredDocument> document = storage_.GetDocument(path);
        if (!document) {
            return Error(404, "NotFound", "no such document");
        }
        // The stored bytes are returned without being parsed, and the revision goes with them so
        // that a client can send it back as If-Match.
        BackendResponse response;
        response.Status = 200;
        response.Body = document->Bytes;
        response.Revision = document->Revision;
        response.UpdateTimeMs = document->UpdateTimeMs;
        return response;
    }
    if (request.Method != "PUT") {
        return Error(405, "InvalidArgument", "use GET or PUT");
    }
    // Reading is open for all three collections, but writing only for "progress".
    if (!progress) {
        return Error(403, "PermissionDenied", "this collection is read only");
    }
    // Stays empty without an If-Match, which passes storage no revision to compare with.
    std::optional<int64_t> expected;
    if (!request.IfMatch.empty()) {
        int64_t revision = -1;
        const std::string& text = request.IfMatch;
        // The whole text must be consumed: "12" gives 12, while "12a", a number in quotes, "+5"
        // and "-1" are all refused. Zero is allowed.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), revision);
        if (error != std::errc() || end != text.data() + text.size() || revision < 0) {
            return BadRequest("If-Match must be a revision number");
        }
        expected = revision;
    }
    std::string why;
    // Parsed only to be checked; what gets stored below is the request's body exactly as it was
    // sent.
    const std::optional<JsonValue> document = ParseBody(request.Body, why);
    if (!document) {
        return BadRequest(why);
    }
    if (const std::string problem = CheckProgress(*document, userId); !problem.empty()) {
        return problem == "CloudUserId is another user's" ? Error(403, "PermissionDenied", problem)
                                                          : BadRequest(problem);
    }
    // Read once, so that the stored time, the updateTime in the body and the response's
    // UpdateTimeMs are the same value.
    const int64_t now = Now();
    const std::optional<int64_t> revision = storage_.PutDocument(path, userId, request.Body, expected, now);
    if (!revision) {
        return Error(412, "FailedPrecondition", "the document has changed since the revision given");
    }
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("revision", JsonValue::FromInt(*revision));
    body.AddMember("updateTime", JsonValue::FromInt(now));
    BackendResponse response = Answer(200, body);
    response.Revision = *revision;
    response.UpdateTimeMs = now;
    return response;
}

// The answer is the same for every user, although Route still requires a valid token to get here.
BackendResponse BackendService::RemoteConfig(const std::string&) {
    JsonValue values = JsonValue::MakeObject();
    for (const auto& [key, value] : storage_.GetConfig()) {
        // Each value is sent as a text, even one that itself holds JSON, so the reader has to
        // parse such values once more.
        values.AddMember(key, JsonValue::FromString(value));
    }
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("values", std::move(values));
    return Answer(200, body);
}

// A batch is kept whole or not at all: one bad item refuses the batch, so a sender never has to tell which part
// landed.
BackendResponse BackendService::AnalyticsIntake(const BackendRequest& request, const std::string& userId) {
    std::string why;
    const std::optional<JsonValue> body = StrictObject(request.Body, MaxRequestBytes, {"events"}, why);
    if (!body) {
        return BadRequest(why);
    }
    const JsonValue* events = body->Find("events");
    if (events == nullptr || !events->IsArray() || events->Size() == 0 || events->Size() > MaxAnalyticsEvents) {
        return BadRequest("events must be an array of 1 to 200 items");
    }
    // Gathers the whole batch in memory; storage is not called until the last item has passed.
    std::string lines;
    for (const JsonValue& item : events->Items()) {
        const std::optional<JsonValue> line = AnalyticsLine(item, why);
        if (!line) {
            return BadRequest(why);
        }
        // One JSON object per line, each ended by a newline, including the last.
        lines += line->Write();
        lines += '\n';
    }
    storage_.AddAnalyticsBatch(userId, lines, Now());
    JsonValue result = JsonValue::MakeObject();
    result.AddMember("accepted", JsonValue::FromInt(static_cast<int64_t>(events->Size())));
    return Answer(200, result);
}

// The rule of IsValidId with '.' added, for dotted product names such as "com.example.coins". The
// '|' stays excluded because it separates the fields of a receipt.
bool BackendService::IsValidProductId(std::string_view text) {
    return !text.empty() && text.size() <= MaxIdLength && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

// A receipt is "r1|<user id>|<product id>|<transaction id>|<HMAC of the rest>": good only for the user it was
// signed for, and only as signed.
BackendResponse BackendService::StoreReceipt(std::string_view name, const std::string& userId,
                                             const std::string& data) {
    std::string why;
    if (name == "signStoreReceipt") {
        const std::optional<JsonValue> sale = StrictObject(data, MaxRequestBytes, {"ProductId", "TransactionId"}, why);
        if (!sale) {
            return BadRequest(why);
        }
        const std::string* productId = StringMember(*sale, "ProductId");
        const std::string* transactionId = StringMember(*sale, "TransactionId");
        if (productId == nullptr || !IsValidProductId(*productId) || transactionId == nullptr ||
            !IsValidId(*transactionId)) {
            return BadRequest("ProductId and TransactionId must be ids");
        }
        const std::string text = "r1|" + userId + "|" + *productId + "|" + *transactionId;
        JsonValue result = JsonValue::MakeObject();
        result.AddMember("Receipt", JsonValue::FromString(text + "|" + receipts_.Mac(text)));
        return Result(std::move(result));
    }
    const std::optional<JsonValue> claim =
        StrictObject(data, MaxRequestBytes, {"Receipt", "ProductId", "TransactionId"}, why);
    // If parsing failed, claim is empty and why holds the reason; the return below covers that
    // case too, so the code after it may use claim freely.
    const std::string* receipt = claim ? StringMember(*claim, "Receipt") : nullptr;
    if (receipt == nullptr || receipt->size() > 1024) {
        return BadRequest(claim ? "Receipt must be a receipt's text" : why);
    }
    // The payment the store reported, when the caller names it: a receipt of another one proves nothing about it.
    const JsonValue* reportedProduct = claim->Find("ProductId");
    const JsonValue* reportedTransaction = claim->Find("TransactionId");
    // Both members may be left out, but a present one must be a text, because the comparison below
    // dereferences it.
    if ((reportedProduct != nullptr && !reportedProduct->IsString()) ||
        (reportedTransaction != nullptr && !reportedTransaction->IsString())) {
        return BadRequest("ProductId and TransactionId must be texts");
    }
    std::vector<std::string_view> parts;
    std::string_view rest = *receipt;
    // Each pass cuts off the text before the next bar; the remainder is added after the loop, so
    // parts is never empty. The pieces are views into the receipt's text inside claim, which must
    // stay alive while they are used.
    for (std::size_t bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
        parts.push_back(rest.substr(0, bar));
        rest = rest.substr(bar + 1);
    }
    parts.push_back(rest);
    // The count is tested first because the later conditions index into parts. The signed text is
    // the receipt without its last field and bar: for "r1|u|p|t|mm", 11 characters long, that is
    // the first 11 - 2 - 1 = 8, "r1|u|p|t".
    const bool valid = parts.size() == 5 && parts[0] == "r1" && parts[1] == userId &&
                       receipts_.CheckMac(receipt->substr(0, receipt->size() - parts[4].size() - 1), parts[4]) &&
                       (reportedProduct == nullptr || *reportedProduct->AsString() == parts[2]) &&
                       (reportedTransaction == nullptr || *reportedTransaction->AsString() == parts[3]);
    JsonValue result = JsonValue::MakeObject();
    // A receipt that does not match is a normal answer with status 200 and no reason given; only a
    // malformed request gets 400.
    if (!valid) {
        result.AddMember("Valid", JsonValue::FromBool(false));
        return Result(std::move(result));
    }
    // A transaction is redeemed once: shown again, on any server, the receipt is answered as redeemed before.
    const std::string productId(parts[2]);
    const std::string transactionId(parts[3]);
    const bool first = storage_.RedeemStoreTransaction(transactionId, userId, productId, Now());
    // A repeat gives Valid false together with AlreadyRedeemed true, which sets it apart from a
    // receipt that failed the checks; both ids are still returned.
    result.AddMember("Valid", JsonValue::FromBool(first));
    if (!first) {
        result.AddMember("AlreadyRedeemed", JsonValue::FromBool(true));
    }
    result.AddMember("ProductId", JsonValue::FromString(productId));
    result.AddMember("TransactionId", JsonValue::FromString(transactionId));
    return Result(std::move(result));
}

BackendResponse BackendService::Function(const BackendRequest& request, std::string_view name) {
    std::string why;
    const std::optional<JsonValue> body = StrictObject(request.Body, MaxRequestBytes, {"data"}, why);
    if (!body) {
        return BadRequest(why);
    }
    const JsonValue* data = body->Find("data");
    // Handled before UserOf because it needs no token, so it is limited by peer, as sign-in is.
    if (name == "getServerTimeJson") {
        if (!limiter_.Allow("peer:" + request.Peer, Now())) {
            return TooMany();
        }
        if (data != nullptr && !data->IsNull()) {
            return BadRequest("getServerTimeJson takes no data");
        }
        JsonValue result = JsonValue::MakeObject();
        result.AddMember("ServerTime", JsonValue::FromInt(Now()));
        return Result(std::move(result));
    }
    // Unknown names are refused before the token is looked at, so they cost neither a session
    // lookup nor a rate count. A new function needs its name here as well as its own branch below.
    if (name != "getAdminMessages" && name != "setAdminMessageRead" && name != "updateDailyPerks" &&
        name != "signStoreReceipt" && name != "verifyStoreReceipt") {
        return Error(404, "NotFound", "no such function");
    }
    const std::optional<std::string> userId = UserOf(request);
    if (!userId) {
        return Unauthenticated();
    }
    if (!limiter_.Allow("user:" + *userId, Now())) {
        return TooMany();
    }
    if (name == "getAdminMessages") {
        // An absent member, null and "" all count as no argument.
        if (data != nullptr && !data->IsNull() && !(data->IsString() && data->AsString()->empty())) {
            return BadRequest("getAdminMessages takes an empty text");
        }
        JsonValue messages = JsonValue::MakeObject();
        for (const AdminMessageRecord& message : storage_.UnreadAdminMessages(*userId)) {
            // A stored record that does not parse, or is not an object, is left out, so one bad
            // record does not keep the others from the player.
            if (std::optional<JsonValue> record = JsonValue::Parse(message.Json); record && record->IsObject()) {
                messages.AddMember(message.Id, std::move(*record));
            }
        }
        JsonValue result = JsonValue::MakeObject();
        result.AddMember("Messages", std::move(messages));
        return Result(std::move(result));
    }
    // The other two take the JSON text of their request record as a string.
    if (data == nullptr || !data->IsString()) {
        return BadRequest(std::string(name) + " takes the JSON text of its request as a string");
    }
    if (name == "signStoreReceipt" || name == "verifyStoreReceipt") {
        return StoreReceipt(name, *userId, *data->AsString());
    }
    if (name == "setAdminMessageRead") {
        const std::optional<JsonValue> read = StrictObject(*data->AsString(), MaxRequestBytes, {"MessageId"}, why);
        if (!read) {
            return BadRequest(why);
        }
        const std::string* messageId = StringMember(*read, "MessageId");
        if (messageId == nullptr || !IsValidId(*messageId)) {
            return BadRequest("MessageId must be a message id");
        }
        // The user's id goes along with the message id, so the mark is made for the caller and no
        // one else.
        if (!storage_.MarkAdminMessageRead(*userId, *messageId)) {
            return Error(404, "NotFound", "no such unread message");
        }
        return Result(JsonValue());
    }
    // Only updateDailyPerks is left at this point: the other names have returned above, and any
    // name that falls through is treated as this one.
    const std::optional<JsonValue> perks = StrictObject(*data->AsString(), MaxRequestBytes, {"UtcOffsetSeconds"}, why);
    if (!perks) {
        return BadRequest(why);
    }
    const JsonValue* offsetValue = perks->Find("UtcOffsetSeconds");
    const std::optional<int64_t> offset = offsetValue != nullptr ? offsetValue->AsInt64() : std::nullopt;
    // Both ends of the range are included, so offsets of exactly 14 hours east or west are
    // accepted.
    if (!offset || *offset < -MaxUtcOffsetSeconds || *offset > MaxUtcOffsetSeconds) {
        return BadRequest("UtcOffsetSeconds must be a whole number of seconds within 14 hours");
    }
    // The day is counted in the zone the player was first seen in, so moving the clock's zone earns no extra day;
    // the count is one conditional write, so calls at once (on any server) grant the day once.
    const DailyPerksClaim claim = storage_.ClaimDailyPerk(*userId, *offset, FloorDiv(Now(), 1000));
    // The answer is taken from the stored record, so the UtcOffsetSeconds returned may differ from
    // the one just sent.
    const DailyPerksRecord& record = claim.Record;
    JsonValue result = JsonValue::MakeObject();
    result.AddMember("HasNewDailyPerk", JsonValue::FromBool(claim.IsNewDay));
    result.AddMember("NumberedDay", JsonValue::FromInt(record.NumberedDay));
    result.AddMember("UtcOffsetSeconds", JsonValue::FromInt(record.UtcOffsetSeconds));
    return Result(std::move(result));
}

} // namespace Backend
