/*
 * Covers three parts of the way to the backend: when the client hands replies to their handlers,
 * how document writes that fail are kept and repeated, and which outside texts are refused. The
 * first test uses a slow transport and real waiting. The others use a test backend that the test
 * itself pumps, and the repeats are timed on the environment's clock, so minutes of waiting cost
 * no real time. The last test runs a table of readers, each given one text with and one without a
 * repeated member.
 */
#include "Platform/Backend/BackendClient.h"
#include "AppVersionRemoteConfig.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Game/Persistence/CloudProgressDocument.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendTransport.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/RemoteEvents/RemoteEvent.h"
#include "Service/Sales/BoostItemSale.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::Backend::BackendClient;
using Platform::Backend::BackendDocuments;
using Platform::Backend::BackendRequest;
using Platform::Backend::BackendResponse;

// Answers every request with its path after a short wait, on whatever thread sends.
class SlowEcho final : public Platform::Backend::BackendTransport {
public:
    BackendResponse Send(const BackendRequest& request) override {
        // Keeps replies from being ready the moment they are sent. Three of them take about 15 ms
        // even one after another, well within the 50 ms the test sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        BackendResponse response;
        response.Status = 200;
        // The path as the body tells the replies apart, so their order can be checked.
        response.Body = request.Path;
        return response;
    }
};

TEST(BackendClientTest, RepliesReachTheirHandlersOnlyInPumpOnTheMainThreadInTheOrderSent) {
    BackendClient client(std::make_unique<SlowEcho>());
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> answered;
    bool foreignThread = false;
    for (const char* path : {"/a", "/b", "/c"}) {
        client.Send({"GET", path, "", "", "", "local"}, [&](BackendResponse response) {
            foreignThread = foreignThread || std::this_thread::get_id() != main;
            answered.push_back(response.Body);
        });
    }
    // A posted task takes its place in the same queue order as the replies: posted after three
    // sends, it has to run after their three handlers.
    client.Post([&] { answered.push_back("posted"); });
    // Gives the transport time to answer, so that the empty list below shows finished replies
    // waiting for Pump, not replies that are still on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(answered.empty()) << "nothing runs before the main loop pumps";
    // Work that has not been handed over yet counts as busy, so this holds until Pump has run the
    // handlers.
    EXPECT_TRUE(client.IsBusy());

    client.Pump(true);
    EXPECT_EQ(answered, (std::vector<std::string>{"/a", "/b", "/c", "posted"}));
    EXPECT_FALSE(foreignThread);
    EXPECT_FALSE(client.IsBusy());
}

// A cloud write that cannot reach the backend: reported failed, kept, and sent again on the game's clock.
class KeptWritesTest : public ::testing::Test {
protected:
    KeptWritesTest() {
        // The tests build their document path from the signed-in user's id, so a user must be
        // there before a test body starts.
        backend.SignIn("player-1");
        // Notes each landed write as path and revision, the first write of a document ending in
        // "@1", so a test sees how many landed and which.
        backend.Documents.SetLandedHandler([this](const std::string& path, int64_t revision) {
            landed.push_back(path + "@" + std::to_string(revision));
        });
    }
    std::vector<double> PutTimes() const { return putTimes; }
    // Moves the clock on in half-second steps and pumps after each one. A PUT sent in a step is
    // noted with that step's time, so times are exact to half a second. Repeated calls go on from
    // the same clock and add to the same list.
    void Run(double seconds) {
        for (double t = 0.0; t < seconds; t += 0.5) {
            env.Clock.Advance(0.5);
            // The count before the pump marks where this step's requests begin, so no PUT is noted
            // twice, and those sent outside Run are left out.
            const std::size_t before = backend.Requests.size();
            backend.Pump(1);
            for (std::size_t i = before; i < backend.Requests.size(); ++i) {
                if (backend.Requests[i].Method == "PUT") {
                    putTimes.push_back(env.Clock.RealSeconds());
                }
            }
        }
    }

    // Declared before the backend, so it is built first and destroyed last, and the clock is there
    // for as long as the backend is.
    Fakes::GameTestEnvironment env;
    Fakes::TestBackend backend{TestOutput::Folder(), "device"};
    std::vector<std::string> landed;
    std::vector<double> putTimes;
};

TEST_F(KeptWritesTest, AreSentAgainAfter5SecondsThenTwiceTheLastWaitUpTo120UntilTheyLand) {
    const std::string path = "progress/" + backend.Auth.CurrentUser()->UserId;
    backend.Down = true;
    // Stays empty until the callback runs, which tells "not heard yet" apart from a result that
    // carries an error.
    std::optional<BackendDocuments::WriteResult> first;
    backend.Documents.Set(path, R"({"StartTimestamp":1})", std::nullopt,
                          [&](BackendDocuments::WriteResult result) { first = result; });
    backend.Pump(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->Error.has_value()) << "the caller hears of the failure at once";
    EXPECT_TRUE(backend.Documents.HasPendingWrites());
    bool waited = false;
    // Must hold out while the write is merely kept: the flag stays false through the whole outage
    // and turns true once the write has landed.
    backend.Documents.WaitForPendingWrites([&] { waited = true; });

    // The first try was made by the pump above, outside Run, so it is not in the list and the
    // first wait is counted from here.
    const double start = env.Clock.RealSeconds();
    // The seven expected waits add up to 395 seconds, so 400 is just long enough to see them all.
    Run(400.0);
    std::vector<double> waits;
    double last = start;
    for (const double at : PutTimes()) {
        waits.push_back(at - last);
        last = at;
    }
    // Doubling from 5 gives 10, 20, 40 and 80; the next would be 160 and is held at 120, as is the
    // one after it.
    const std::vector<double> expected{5, 10, 20, 40, 80, 120, 120};
    ASSERT_GE(waits.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance is slightly more than the half-second step of Run.
        EXPECT_NEAR(waits[i], expected[i], 0.51) << "try " << i + 1;
    }
    EXPECT_FALSE(waited);

    backend.Down = false;
    // No wait is longer than 120 seconds, so a try must fall within these 130.
    Run(130.0);
    // A single entry with revision 1 shows that the tries made during the outage wrote nothing.
    EXPECT_EQ(landed, (std::vector<std::string>{path + "@1"}));
    EXPECT_TRUE(waited);
    EXPECT_FALSE(backend.Documents.HasPendingWrites());
    ASSERT_TRUE(backend.Read(path).has_value());
    EXPECT_EQ(backend.Read(path)->Bytes, R"({"StartTimestamp":1})");
}

TEST_F(KeptWritesTest, ANewerWriteReplacesAKeptOneAndARefusedWriteIsDropped) {
    const std::string path = "progress/" + backend.Auth.CurrentUser()->UserId;
    backend.Down = true;
    backend.Documents.Set(path, R"({"StartTimestamp":1})", std::nullopt, {});
    backend.Pump(1);
    backend.Documents.Set(path, R"({"StartTimestamp":2})", std::nullopt, {});
    backend.Pump(1);
    backend.Down = false;
    // The clock stood still during both failed tries, so ten seconds are enough to reach the
    // repeat, whose first wait is 5.
    Run(10.0);
    EXPECT_EQ(backend.Read(path)->Bytes, R"({"StartTimestamp":2})");
    EXPECT_EQ(landed.size(), 1u) << "only the newer write was sent again";

    // Refused by the backend (a document of another user): not kept, not sent again.
    std::optional<BackendDocuments::WriteResult> refused;
    backend.Documents.Set("progress/someoneElse", "{}", std::nullopt,
                          [&](BackendDocuments::WriteResult result) { refused = result; });
    backend.Pump(1);
    ASSERT_TRUE(refused && refused->Error);
    EXPECT_EQ(refused->Error->Status, "PermissionDenied");
    EXPECT_FALSE(backend.Documents.HasPendingWrites());
}

// Text from the backend that names a member twice could read one way here and another way to the backend: the game
// reads none of it, answers and remote settings alike, while the same text without the repetition reads.
TEST(OutsideTextTest, AnAnswerOrRemoteSettingThatNamesAMemberTwiceIsNotRead) {
    Fakes::GameTestEnvironment env;
    Fakes::TestBackend backend{TestOutput::Folder(), "device"};
    std::optional<std::string> answer;
    // Answers with the text only while one is set. The readers set it just before their call and
    // clear it after the pump, so it reaches that call alone and leaves the next case untouched.
    backend.Override = [&answer](const BackendRequest&) -> std::optional<BackendResponse> {
        if (!answer) {
            return std::nullopt;
        }
        BackendResponse response;
        response.Status = 200;
        response.Body = *answer;
        return response;
    };
    // The default settings give a complete text that reads. Its doubled form puts another Slots
    // member in front, with substr(1) dropping the first brace so that both parts make one object.
    const std::string shop = Service::InAppPurchases::IapShopConfig::DefaultIapShopConfig().ToJson().Write();
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> reads;
        std::string once;
        std::string twice;
    };
    const Case cases[] = {
        {"the sign-in's answer",
         [&](const std::string& text) {
             answer = text;
             std::optional<Platform::Backend::BackendError> error;
             // Without this flag a callback that never ran would leave the error empty and pass
             // for a successful sign-in.
             bool done = false;
             backend.Auth.SignInWithGameServicesCredential("player-1", [&](auto failure) {
                 error = failure;
                 done = true;
             });
             backend.Pump();
             answer.reset();
             return done && !error;
         },
         R"({"uid":"u1","idToken":"t","refreshToken":"r","expiresIn":3600})",
         R"({"uid":"u1","idToken":"t","refreshToken":"r","expiresIn":3600,"uid":"u2"})"},
        {"a function's answer",
         [&](const std::string& text) {
             answer = text;
             std::optional<Platform::Backend::BackendFunctions::Outcome> outcome;
             backend.Functions.Call("getServerTimeJson", std::nullopt, false, [&](auto result) { outcome = result; });
             backend.Pump();
             answer.reset();
             return outcome && outcome->Result.has_value();
         },
         R"({"result":{"ServerTime":5}})", R"({"result":{"ServerTime":5,"ServerTime":6}})"},
        {"the remote configuration's answer",
         [&](const std::string& text) {
             answer = text;
             // The outer optional says whether the callback ran, the inner one holds its failure:
             // success is outer set and inner empty.
             std::optional<std::optional<std::string>> error;
             backend.RemoteConfig.Fetch([&](std::optional<std::string> failure) { error = failure; });
             backend.Pump();
             answer.reset();
             return error && !*error;
         },
         R"({"values":{"k":"1"}})", R"({"values":{"k":"1","k":"2"}})"},
        {"the cloud copy",
         [](const std::string& text) { return Game::Persistence::CloudProgressDocument::Read(text, 0) != nullptr; },
         R"({"CloudUserId":"u1","StartTimestamp":1})", R"({"CloudUserId":"u1","StartTimestamp":1,"CloudUserId":"u2"})"},
        {"the shop's settings",
         [](const std::string& text) {
             std::string error;
             return Service::InAppPurchases::IapShopConfig::Parse(text, &error).has_value();
         },
         shop, R"({"Slots":[],)" + shop.substr(1)},
        {"the versions' settings",
         [](const std::string& text) { return AppVersionRemoteConfig::Parse(text).has_value(); },
         R"({"Android":{"CurrentVersion":1797}})", R"({"Android":{"CurrentVersion":1797,"CurrentVersion":1}})"},
        {"the sales' settings",
         [](const std::string& text) {
             std::string error;
             return Service::Sales::BoostItemSalesConfig::Parse(text, &error).has_value();
         },
         R"({"Sales":[]})", R"({"Sales":[],"Sales":null})"},
        {"the remote events",
         [](const std::string& text) { return Service::RemoteEvents::RemoteEvent::ListFromJson(text).has_value(); },
         R"([{"Type":1,"StartServerTimestamp":10,"EndServerTimestamp":20}])",
         R"([{"Type":1,"StartServerTimestamp":10,"EndServerTimestamp":20,"Type":2}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text without the repetition has to read, or the refusal of the other could come from
        // some other fault in it.
        EXPECT_TRUE(c.reads(c.once));
        EXPECT_FALSE(c.reads(c.twice));
    }
}

} // namespace
