/*
 * Checks the cloud function client from both ends: the request the backend receives, and the value
 * or error text that reaches the callbacks. Some tests replace the backend's answer through
 * `Override`, the others let the real backend in the test's folder reply. A call delivers its
 * result during `Pump`, so each check follows one. Functions tied to a player need a sign-in
 * first, while the server time does not.
 */
#include "Backend/Admin.h"
#include "Backend/SqliteStorage.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Platform/Json/JsonValue.h"
#include "Service/CloudFunctionsImpl.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Platform::Backend::BackendRequest;
using Platform::Backend::BackendResponse;

BackendResponse Answer(int status, std::string body) {
    BackendResponse response;
    response.Status = status;
    response.Body = std::move(body);
    return response;
}

class CloudFunctionsTest : public ::testing::Test {
protected:
    // The data of the last function call, as the backend received it.
    Platform::JsonValue LastData() const {
        const std::optional<Platform::JsonValue> body = Platform::JsonValue::Parse(backend.Requests.back().Body);
        const Platform::JsonValue* data = body ? body->Find("data") : nullptr;
        // Returned as a copy, because `data` points into `body`, which ends with this function.
        return data != nullptr ? *data : Platform::JsonValue();
    }

    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Fakes::TestBackend backend{folder, "device"};
    Service::CloudFunctionsImpl functions{backend.Functions};
};

TEST_F(CloudFunctionsTest, ServerTimeAnswersAndFailuresReachTheirCallbacksWithTheirTexts) {
    // An unset optional means that the callback must not be called at all, which differs from a
    // call with an empty text. In the first case 1700000000999 ms is cut to 1700000000 s, not
    // rounded up.
    struct Case {
        const char* name;
        std::optional<BackendResponse> answer;
        std::optional<int64_t> seconds;
        std::optional<std::string> failure;
    };
    BackendResponse unreached;
    // Sets no status or body: the failure lies in the transport, and the client must report it in
    // the same form as an error sent by the backend.
    unreached.TransportError = "the backend was not reached: Connection";
    const Case cases[] = {
        {"999 ms past a second stay in it", Answer(200, R"({"result":{"ServerTime":1700000000999}})"), 1700000000,
         std::nullopt},
        {"a backend error names its code", Answer(503, R"({"error":{"status":"Unavailable","message":"busy"}})"),
         std::nullopt, "Code: Unavailable, Message: busy\n"},
        {"an unreached backend", unreached, std::nullopt,
         "Code: Unavailable, Message: the backend was not reached: Connection\n"},
        {"a fault without function errors", Answer(200, "not json"), std::nullopt, ""},
        {"an answer without its record calls nobody", Answer(200, R"({"result":{"Time":5}})"), std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Override = [&c](const BackendRequest&) { return c.answer; };
        // Fresh for each case, so a callback that is not called leaves them unset and nothing
        // carries over from the case before.
        std::optional<int64_t> seconds;
        std::optional<std::string> failure;
        functions.GetServerTime([&](int64_t s) { seconds = s; }, [&](const std::string& f) { failure = f; });
        backend.Pump();
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(backend.Requests.back().Path, "/v1/functions/getServerTimeJson");
        EXPECT_TRUE(backend.Requests.back().BearerToken.empty()) << "the server time needs no sign-in";
    }
}

TEST_F(CloudFunctionsTest, TheRealBackendAnswersTheServerTimeWithoutASignIn) {
    std::optional<int64_t> seconds;
    functions.GetServerTime([&](int64_t s) { seconds = s; }, {});
    backend.Pump();
    ASSERT_TRUE(seconds.has_value());
    EXPECT_GT(*seconds, 1'700'000'000);
}

// `data` is compared as a JSON string and not as an object: the record is first written as compact
// text, and that text is then sent as one string value. The id `a"b` checks that a quote is
// escaped inside the inner record.
TEST_F(CloudFunctionsTest, RequestsGoAsTheCompactJsonTextOfTheirRecords) {
    backend.SignIn("player-1");
    functions.UpdateDailyPerks(3600, {});
    backend.Pump();
    EXPECT_EQ(LastData(), Platform::JsonValue::FromString(R"({"UtcOffsetSeconds":3600})"));
    functions.SetAdminMessageRead("a\"b", {});
    backend.Pump();
    EXPECT_EQ(LastData(), Platform::JsonValue::FromString(R"({"MessageId":"a\"b"})"));
    functions.GetAdminMessages({});
    backend.Pump();
    EXPECT_EQ(LastData(), Platform::JsonValue::FromString(""));
}

TEST_F(CloudFunctionsTest, AdminMessagesAndDailyPerksComeFromTheBackendForTheSignedInPlayerOnly) {
    const std::string userId = backend.SignIn("player-1");
    {
        // Opens the backend's own database file, so the message is posted where the functions will
        // look for it. The block closes this storage before the first call.
        Backend::SqliteStorage storage(folder / "backend" / Backend::SqliteStorage::FileName);
        Backend::Admin admin(storage);
        std::string id;
        Backend::Admin::Message message;
        message.Title = "Hello";
        message.Body = "<b>plain</b>";
        ASSERT_EQ(admin.PostMessage(userId, message, id), "");
    }
    std::optional<Service::GetAdminMessagesResponse> messages;
    functions.GetAdminMessages([&](auto response, auto) { messages = std::move(response); });
    backend.Pump();
    ASSERT_TRUE(messages.has_value());
    ASSERT_EQ(messages->Messages.size(), 1u);
    // These names refer into `messages`, which must stay alive and unchanged while `id` is used
    // below. The map's key and the message's own id have to agree.
    const auto& [id, message] = *messages->Messages.begin();
    EXPECT_EQ(message.Id, id);
    EXPECT_EQ(message.Title, "Hello");
    // The posted message set only a title and a body, so this text was not given by the test.
    EXPECT_EQ(message.AcceptButtonText, "Ok");

    // Starts with a text so that the unset value checked below can only come from the callback,
    // not from a call that was lost.
    std::optional<std::string> error = "not called";
    functions.SetAdminMessageRead(id, [&](std::optional<std::string> e) { error = std::move(e); });
    backend.Pump();
    EXPECT_EQ(error, std::nullopt);
    // The same id a second time: the message is no longer unread, so the backend answers NotFound.
    functions.SetAdminMessageRead(id, [&](std::optional<std::string> e) { error = std::move(e); });
    backend.Pump();
    EXPECT_EQ(error, "task cancelled or faulted: NotFound: no such unread message");

    std::vector<Service::DailyPerksResponse> days;
    for (int i = 0; i < 2; ++i) {
        // Two calls for the same zone and day: the first opens day 1 and the second finds it
        // already taken. The response is dereferenced unchecked, so both calls must succeed.
        functions.UpdateDailyPerks(7200, [&](auto response, auto) { days.push_back(*response); });
        backend.Pump();
    }
    ASSERT_EQ(days.size(), 2u);
    EXPECT_TRUE(days[0].HasNewDailyPerk);
    EXPECT_EQ(days[0].NumberedDay, 1);
    EXPECT_FALSE(days[1].HasNewDailyPerk) << "a day's perk is new once";
    EXPECT_EQ(days[1].UtcOffsetSeconds, 7200);

    // Signed out: the calls fail without reaching the backend.
    backend.Auth.SignOut();
    std::optional<std::string> refused;
    functions.UpdateDailyPerks(0, [&](auto, std::optional<std::string> e) { refused = std::move(e); });
    backend.Pump();
    EXPECT_EQ(refused, "task cancelled or faulted Unauthenticated: nobody is signed in");
}

} // namespace
