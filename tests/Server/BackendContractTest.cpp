// One contract for the backend, checked three ways: the library in this process, velmora-backend over HTTP on
// SQLite, and velmora-backend over HTTP on a PostgreSQL cluster of the test's own.

#include "Backend/Admin.h"
#include "Backend/BackendService.h"
#include "Backend/EmbeddedTransport.h"
#include "Backend/OpenStorage.h"
#include "Backend/SqliteStorage.h"
#include "Backend/Storage.h"
#include "Backend/Tokens.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"
#include "Platform/Backend/HttpBackendTransport.h"
#include "Platform/Json/JsonValue.h"
#include "Server/BackendProcess.h"
#include "Server/PostgresCluster.h"
#include "Server/StorageFaults.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Platform::JsonValue;
using Platform::Backend::BackendRequest;
using Platform::Backend::BackendResponse;

// The parameter of the suite. It decides in SetUp which of the fixture's members are filled:
// InProcess leaves server_ and cluster_ null, HttpSqlite fills server_, and HttpPostgres fills
// both. The first two both store in SQLite, so a test that fails in just one of them points at
// what lies between client and service.
enum class Way { InProcess, HttpSqlite, HttpPostgres };

// One key for the service in this process, for the servers started with it in their environment
// and for the Tokens objects the tests build. Because it is shared, a test can issue an ID token
// whose signature the backend accepts and vary just the user, the session or the expiry.
constexpr const char* SigningKey = "contract-signing-key-0123456789abcdef";

// GoogleTest puts this text at the end of the test's name, where it allows letters and digits and
// wants no duplicates. The return after the switch covers a value that is none of the enumerators.
std::string NameOf(const testing::TestParamInfo<Way>& info) {
    switch (info.param) {
    case Way::InProcess:
        return "InProcess";
    case Way::HttpSqlite:
        return "HttpSqlite";
    case Way::HttpPostgres:
        return "HttpPostgres";
    }
    return "Unknown";
}

// Milliseconds since the Unix epoch. It has to be the system clock: the value goes into token
// expiries and is compared with the time another process reports, which a steady clock's own zero
// point would not allow.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A body that does not parse becomes a default JsonValue instead of ending the test here. The
// value is returned by copy, so a caller that keeps a pointer from Find holds the value in a local
// first; a temporary lasts just to the end of its statement.
JsonValue Json(const BackendResponse& response) {
    return JsonValue::Parse(response.Body).value_or(JsonValue());
}

// Gives the text at error.status, so {"error":{"status":"InvalidArgument"}} gives InvalidArgument.
// When a step on the way is absent or is no text, the placeholder comes back, and tests compare
// with that placeholder to see that a refusal has the common error shape.
std::string ErrorStatus(const BackendResponse& response) {
    const JsonValue body = Json(response);
    const JsonValue* error = body.Find("error");
    const JsonValue* status = error != nullptr ? error->Find("status") : nullptr;
    return status != nullptr && status->IsString() ? *status->AsString() : std::string("(no JSON error)");
}

// The backend library itself in this process, with the options a server has (its clock clockAheadMs ahead).
class InProcess final : public Platform::Backend::BackendTransport {
public:
    // The comma expression creates the folder first and then yields the path of the database file,
    // so the folder is there when storage_ opens the file. The options are built by a lambda
    // called on the spot, as an initializer has no room for statements.
    explicit InProcess(const std::filesystem::path& folder, int64_t clockAheadMs = 0)
        : storage_((std::filesystem::create_directories(folder), folder / Backend::SqliteStorage::FileName)),
          service_(storage_, [clockAheadMs] {
              Backend::BackendOptions options;
              options.SigningKey = SigningKey;
              // With no offset the clock in the options is left as BackendOptions has it; the
              // replacement is set just for a service that has to live in another time.
              if (clockAheadMs != 0) {
                  options.NowMs = [clockAheadMs] { return NowMs() + clockAheadMs; };
              }
              return options;
          }()) {}
    BackendResponse Send(const BackendRequest& request) override { return service_.Handle(request); }

private:
    // Declared before service_, and that order matters: the storage is built before the service
    // that works on it and destroyed after it.
    Backend::SqliteStorage storage_;
    Backend::BackendService service_;
};

// A client of a backend in this process for one thread: the service serves every thread.
class Borrowed final : public Platform::Backend::BackendTransport {
public:
    // Keeps a reference and owns nothing, so the backend has to outlive this client. That lets
    // AtOnce hand one service to many threads, each through a client object of its own, as it does
    // with HTTP clients.
    explicit Borrowed(Platform::Backend::BackendTransport& backend) : backend_(backend) {}
    BackendResponse Send(const BackendRequest& request) override { return backend_.Send(request); }

private:
    Platform::Backend::BackendTransport& backend_;
};

// What one sign-in answered. Two sign-ins with the same credential give two of these with the same
// uid but different tokens, which is how the tests play one player on a phone and a tablet. A text
// missing from the answer is empty here.
struct Session {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
};

// The session id an ID token names ("v2.<user>.<session>.<expiry>.<mac>").
std::string SessionOf(const Session& session) {
    // The search starts at 3 to pass the dot of "v2.". For "v2.u1.s1.99.ab" it finds the dot at 5,
    // so start is 6, the next dot is at 8, and the two characters between them are "s1". This
    // relies on user ids that contain no dot.
    const std::size_t start = session.idToken.find('.', 3) + 1;
    return session.idToken.substr(start, session.idToken.find('.', start) - start);
}

// A fresh backend for each test, reached in the way the parameter names. Tests talk to it through
// transport_, act as its operator through Admin, and call StartSecond when they need another
// server on the same database. Members are destroyed in reverse order of declaration, so clients
// go before their servers and the servers before the cluster they use.
class BackendContractTest : public testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        // Set before a server is started, since a child process takes over the environment of its
        // start. The service in this process gets the same key through its options instead.
        setenv("VELMORA_BACKEND_SIGNING_KEY", SigningKey, 1);
        folder_ = TestOutput::Folder() / "backend";
        if (GetParam() == Way::InProcess) {
            auto backend = std::make_unique<InProcess>(folder_);
            // The plain pointer is taken before the move, which leaves backend null. ClientFor
            // needs it to lend the same service to several threads.
            inProcess_ = backend.get();
            transport_ = std::move(backend);
            return;
        }
        if (GetParam() == Way::HttpPostgres) {
            cluster_ = std::make_unique<Server::PostgresCluster>();
            // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests use
            // transport_ without checking it.
            ASSERT_TRUE(cluster_->Started()) << cluster_->Error();
            // Kept in a member and not just passed on, because the second server and the
            // operator's commands have to reach the same cluster. For SQLite the list stays empty
            // and the shared folder does that job.
            options_ = {"--database", cluster_->Url()};
        }
        server_ = std::make_unique<Server::BackendProcess>(folder_, options_);
        ASSERT_TRUE(server_->Started()) << server_->Error();
        std::string error;
        transport_ = Platform::Backend::HttpBackendTransport::Create(server_->Url(), &error);
        ASSERT_NE(transport_, nullptr) << error;
    }

    // Sends to the first backend. An empty token stands for a request without one, and an empty
    // ifMatch writes whatever the stored revision is; a number there makes the write depend on
    // that revision.
    BackendResponse Send(std::string method, std::string path, std::string body = "", std::string token = "",
                         std::string ifMatch = "") {
        return transport_->Send(
            {std::move(method), std::move(path), std::move(body), std::move(token), std::move(ifMatch), "local"});
    }
    // The credential is pasted into the JSON text as it is, so it must need no escaping. A failed
    // sign-in is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value; the test then goes on with empty texts in the Session.
    Session SignIn(const std::string& credential) {
        const BackendResponse response = Send("POST", "/v1/auth/signIn", R"({"credential":")" + credential + R"("})");
        EXPECT_EQ(response.Status, 200) << response.Body;
        const JsonValue body = Json(response);
        const auto text = [&body](const char* name) {
            const JsonValue* value = body.Find(name);
            return value != nullptr && value->IsString() ? *value->AsString() : std::string();
        };
        return {text("uid"), text("idToken"), text("refreshToken")};
    }
    // An operator's command, through velmora-backend admin where a server runs, else on the database directly.
    std::string Admin(const std::vector<std::string>& command) {
        // Commands are read by position: users revoke <uid>, config set <key> <value>, config
        // unset <key>, message post <uid> <title>. Both branches answer alike so that one
        // expectation fits all three ways: the command's own output on success, which is empty for
        // config, and a text starting with "refused: " on failure.
        if (GetParam() == Way::InProcess) {
            // A storage of its own on the file the service has open, so the command reaches the
            // service through the database alone, as it does when the command runs in a separate
            // process.
            Backend::SqliteStorage storage(folder_ / Backend::SqliteStorage::FileName);
            Backend::Admin admin(storage);
            if (command[0] == "users") {
                // Worded like the output of the command line, because the revoking test compares
                // the whole text, such as "2 sessions ended".
                return std::to_string(admin.RevokeSessions(command[2])) + " sessions ended";
            }
            if (command[0] == "config") {
                const std::string why =
                    command[1] == "set" ? admin.SetConfig(command[2], command[3]) : admin.UnsetConfig(command[2]);
                return why.empty() ? why : "refused: " + why;
            }
            Backend::Admin::Message message;
            message.Title = command[3];
            std::string id;
            const std::string why = admin.PostMessage(command[2], message, id);
            return why.empty() ? id : "refused: " + why;
        }
        std::string output;
        std::vector<std::string> line = command;
        // The tests give a title as a plain fourth word, while the command line wants it behind an
        // option: message post u1 Hello becomes message post u1 --title Hello.
        if (command[0] == "message") {
            line = {"message", "post", command[2], "--title", command[3]};
        }
        const int status = Server::RunAdmin(folder_, options_, line, &output);
        // The printed line ends in a newline that the in-process branch does not have. Without
        // this loop a message id would carry it into the next request, and an expected "" would
        // not match.
        while (!output.empty() && output.back() == '\n') {
            output.pop_back();
        }
        return status == 0 ? output : "refused: " + output;
    }
    // A second backend on the same database, as a second server would be: another service in this process, another
    // velmora-backend over HTTP (its clock clockAheadSeconds ahead). Send(1, ...) reaches it.
    void StartSecond(int64_t clockAheadSeconds = 0) {
        if (GetParam() == Way::InProcess) {
            // The service's clock works in milliseconds, the parameter in seconds: 91 days are
            // 7,862,400 seconds and become 7,862,400,000, which needs the 64 bits.
            second_ = std::make_unique<InProcess>(folder_, clockAheadSeconds * 1000);
            return;
        }
        // A copy, so that the clock offset goes to the second server alone and does not stay in
        // options_, which Admin passes on as well.
        std::vector<std::string> options = options_;
        if (clockAheadSeconds != 0) {
            options.insert(options.end(), {"--clock-offset", std::to_string(clockAheadSeconds)});
        }
        secondServer_ = std::make_unique<Server::BackendProcess>(folder_, options);
        ASSERT_TRUE(secondServer_->Started()) << secondServer_->Error();
        second_ = Platform::Backend::HttpBackendTransport::Create(secondServer_->Url());
        ASSERT_NE(second_, nullptr);
    }
    // An int as the first argument picks this overload. 0 means the first backend and any other
    // number the second, which is null until StartSecond has run. It takes no revision, so its
    // writes are unconditional.
    BackendResponse Send(int backend, std::string method, std::string path, std::string body = "",
                         std::string token = "") {
        Platform::Backend::BackendTransport& to = backend == 0 ? *transport_ : *second_;
        return to.Send({std::move(method), std::move(path), std::move(body), std::move(token), "", "local"});
    }
    // A client of its own for one thread, of the first backend or (backend 1) the second.
    std::unique_ptr<Platform::Backend::BackendTransport> ClientFor(int backend) {
        // In this process the clients share one service, so its Handle runs on several threads at
        // once. Over HTTP each client is a transport of its own to the server's address. Backend 1
        // needs StartSecond first.
        if (GetParam() == Way::InProcess) {
            return std::make_unique<Borrowed>(backend == 0 ? *inProcess_ : *second_);
        }
        return Platform::Backend::HttpBackendTransport::Create((backend == 0 ? server_ : secondServer_)->Url());
    }
    // Sends every request from a thread of its own, all released at once, alternately to the first backend and
    // (when one runs) the second; the answers in the order of the requests.
    std::vector<BackendResponse> AtOnce(const std::vector<BackendRequest>& requests) {
        // The clients are all created here, before a thread starts, so that creating them is no
        // part of the race the test is after.
        std::vector<std::unique_ptr<Platform::Backend::BackendTransport>> clients;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // With a second backend, even positions go to the first and odd ones to the second: 20
            // requests are 10 for each.
            clients.push_back(ClientFor(second_ != nullptr ? static_cast<int>(i % 2) : 0));
        }
        std::vector<BackendResponse> answers(requests.size());
        // The latch opens when as many threads have arrived as there are requests. The count has
        // to match the number of threads started below; with fewer threads they would all wait for
        // good.
        std::latch start(static_cast<std::ptrdiff_t>(requests.size()));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // The index is captured by value because the loop goes on changing it. The answers
            // already have their final size, so each thread writes an element of its own and needs
            // no lock.
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                answers[i] = clients[i]->Send(requests[i]);
            });
        }
        // The threads use the clients, the answers and the latch of this call, so they have to end
        // before it returns.
        for (std::thread& thread : threads) {
            thread.join();
        }
        return answers;
    }
    // Trades a refresh token for new tokens on the backend named by its number. The token is spent
    // by a successful call: showing it again is refused and ends the session, so a test has to go
    // on with the token from the answer.
    BackendResponse Refresh(int backend, const std::string& refreshToken) {
        return Send(backend, "POST", "/v1/auth/refresh", R"({"refreshToken":")" + refreshToken + "\"}");
    }
    // Calls a function on the first backend, returns the raw body and leaves the HTTP status in
    // *status, which must not be null. Callers often parse the result in the same statement and
    // look at the status in the next one.
    std::string Call(const std::string& name, const std::string& body, const std::string& token, int* status) {
        const BackendResponse response = Send("POST", "/v1/functions/" + name, body, token);
        *status = response.Status;
        return response.Body;
    }

    std::filesystem::path folder_;
    // The command-line options that lead a server or an operator's command to this test's
    // database.
    std::vector<std::string> options_;
    std::unique_ptr<Server::PostgresCluster> cluster_;
    std::unique_ptr<Server::BackendProcess> server_;
    std::unique_ptr<Platform::Backend::BackendTransport> transport_;
    // Points at the service transport_ was given in SetUp and owns nothing. It is null in the two
    // HTTP ways.
    InProcess* inProcess_ = nullptr;
    std::unique_ptr<Server::BackendProcess> secondServer_;
    // Null until StartSecond has run; AtOnce reads that as having one backend to send to.
    std::unique_ptr<Platform::Backend::BackendTransport> second_;
};

TEST_P(BackendContractTest, SignInGivesOneUserPerCredentialAndOnlyGoodTokensCount) {
    const Session a = SignIn("player-a");
    const Session again = SignIn("player-a");
    const Session b = SignIn("player-b");
    EXPECT_TRUE(Backend::BackendService::IsValidId(a.uid)) << a.uid;
    EXPECT_EQ(again.uid, a.uid);
    EXPECT_NE(b.uid, a.uid);
    EXPECT_NE(again.refreshToken, a.refreshToken);

    const std::string path = "/v1/documents/progress/" + a.uid;
    // Two issuers, so that the signature and the session can be wrong one at a time: forger signs
    // with a key the backend does not have, ours with the backend's own.
    const Backend::Tokens forger("another-key-that-signs-nothing-here-0123");
    const Backend::Tokens ours(SigningKey);
    struct Case {
        const char* name;
        std::string token;
        int status;
    };
    // The path names player a's document, which has not been written. So 404 is the good outcome:
    // the token was accepted and the document is simply not there. 401 means the token does not
    // count, and 403 that it counts but belongs to another player.
    const Case cases[] = {
        {"its own token", a.idToken, 404},
        {"no token", "", 401},
        {"an expired token", ours.Issue(a.uid, SessionOf(a), NowMs() - 1000), 401},
        {"a token signed with another key", forger.Issue(a.uid, SessionOf(a), NowMs() + 3'600'000), 401},
        {"a well-signed token of a session never started", ours.Issue(a.uid, "nosuchsession", NowMs() + 3'600'000),
         401},
        {"a token with its user changed",
         [&] {
             std::string token = a.idToken;
             // Position 3 is just behind "v2.". With ids u1 and u2, "v2.u1.s1.99.ab" becomes
             // "v2.u2.s1.99.ab": the token names player b, while the mac at its end was made for
             // player a.
             token.replace(3, b.uid.size(), b.uid);
             return token;
         }(),
         401},
        {"garbage", "v2.x.y.z.w", 401},
        {"another user's token", b.idToken, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send("GET", path, "", c.token).Status, c.status);
    }

    // A refresh token gives a new ID token for its user; an unknown one gives nothing.
    const BackendResponse refreshed = Send("POST", "/v1/auth/refresh", R"({"refreshToken":")" + a.refreshToken + "\"}");
    ASSERT_EQ(refreshed.Status, 200) << refreshed.Body;
    EXPECT_EQ(*Json(refreshed).Find("uid")->AsString(), a.uid);
    EXPECT_EQ(Send("POST", "/v1/auth/refresh", R"({"refreshToken":"0123"})").Status, 401);
    // An empty credential, one with a slash, a number and a missing member are faults of the
    // request itself, hence 400 and not the 401 of a token that does not count.
    for (const char* bad : {R"({"credential":""})", R"({"credential":"a/b"})", R"({"credential":5})", "{}"}) {
        EXPECT_EQ(Send("POST", "/v1/auth/signIn", bad).Status, 400) << bad;
    }
}

TEST_P(BackendContractTest, DocumentsRoundTripByteForByteAndNoUserTouchesAnothersDocuments) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    const std::string path = "/v1/documents/progress/" + a.uid;
    // Escapes, non-ASCII text, a big integer and close to the largest size kept, exactly as sent.
    const std::string document =
        R"({"CloudUserId":")" + a.uid +
        R"(","StartTimestamp":1700000000,"LastSyncTimestamp":null,"ClientVersion":"0.23.1 \u00e9\"x\"",)"
        R"("SerializedDefaultGameState":")" +
        std::string(900'000, 'q') + R"(","SavegameVersion":63})";
    // Revision "0" stands for a document that does not exist yet, so this write may create it but
    // not replace one. The same "0" is refused with 412 further down, once the document has
    // revision 1.
    const BackendResponse written = Send("PUT", path, document, a.idToken, "0");
    ASSERT_EQ(written.Status, 200) << written.Body;
    EXPECT_EQ(written.Revision, 1);
    const BackendResponse read = Send("GET", path, "", a.idToken);
    ASSERT_EQ(read.Status, 200);
    EXPECT_EQ(read.Body, document);
    EXPECT_EQ(read.Revision, 1);
    EXPECT_GT(read.UpdateTimeMs, 0);

    struct Refusal {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        std::string ifMatch;
        int status;
    };
    // All of these are sent with player b's token. The third goes to b's own path and is still
    // refused, because the CloudUserId inside the document names a: path and content both have to
    // belong to the sender.
    const Refusal refusals[] = {
        {"another user reads", "GET", path, "", "", 403},
        {"another user writes", "PUT", path, R"({"StartTimestamp":1})", "", 403},
        {"a document claiming another user", "PUT", "/v1/documents/progress/" + b.uid,
         R"({"CloudUserId":")" + a.uid + R"("})", "", 403},
        {"a read-only collection", "PUT", "/v1/documents/players/" + b.uid, "{}", "", 403},
        {"an unknown collection", "GET", "/v1/documents/secrets/" + b.uid, "", "", 404},
        {"a path out of the collection", "GET", "/v1/documents/progress/..%2F" + b.uid, "", "", 400},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const BackendResponse response = Send(r.method, r.path, r.body, b.idToken, r.ifMatch);
        EXPECT_EQ(response.Status, r.status) << response.Body;
        EXPECT_NE(ErrorStatus(response), "(no JSON error)");
    }
    // A write naming a revision that is no longer the document's is refused.
    EXPECT_EQ(Send("PUT", path, R"({"StartTimestamp":2})", a.idToken, "0").Status, 412);
    // The document is at revision 1, so "0" above is behind it and "7" ahead of it. Both get 412;
    // the backend wants the same revision, not merely one that is not too old. The write naming
    // "1" at the end goes through and gives 2.
    EXPECT_EQ(Send("PUT", path, R"({"StartTimestamp":2})", a.idToken, "7").Status, 412);
    const BackendResponse after = Send("GET", path, "", a.idToken);
    EXPECT_EQ(after.Body, document) << "nothing changed";
    EXPECT_EQ(after.Revision, 1);
    EXPECT_EQ(Send("PUT", path, R"({"StartTimestamp":2})", a.idToken, "1").Revision, 2);
}

TEST_P(BackendContractTest, BadRequestsGetA4xxJsonErrorAndChangeNothing) {
    const Session a = SignIn("player-a");
    const std::string path = "/v1/documents/progress/" + a.uid;
    const std::string good = R"({"StartTimestamp":5})";
    ASSERT_EQ(Send("PUT", path, good, a.idToken).Status, 200);
    // Forty opening brackets, a 1 and forty closing ones. This is well-formed and just 81
    // characters long, so the depth is left as the reason to refuse it.
    std::string deep;
    for (int i = 0; i < 40; ++i) {
        deep += "[";
    }
    deep += "1";
    for (int i = 0; i < 40; ++i) {
        deep += "]";
    }
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        int status;
    };
    // The oversized bodies stand against the limits in their names: 1,100,000 letters against 1
    // MiB, which is 1,048,576 bytes, and 70,000 against 64 KiB, which is 65,536. They get 413,
    // while bodies within the limits that are wrong in content get 400.
    const Case cases[] = {
        {"a document above 1 MiB", "PUT", path, R"({"LegacyUserId":")" + std::string(1'100'000, 'x') + "\"}", 413},
        {"a body far above the limits", "PUT", path, std::string(3'000'000, '{'), 413},
        {"a call above 64 KiB", "POST", "/v1/functions/getAdminMessages",
         R"({"data":")" + std::string(70'000, 'x') + "\"}", 413},
        {"a document that is no JSON", "PUT", path, "{\"StartTimestamp\":", 400},
        {"a document that is no object", "PUT", path, "[1,2]", 400},
        {"a member of the wrong type", "PUT", path, R"({"StartTimestamp":"5"})", 400},
        {"a fraction where a whole number goes", "PUT", path, R"({"StartTimestamp":5.5})", 400},
        {"an unknown member", "PUT", path, R"({"StartTimestamp":5,"Cheat":1})", 400},
        {"nesting too deep", "PUT", path, R"({"SerializedMetaState":)" + deep + "}", 400},
        {"a document of a million tiny values", "PUT", path,
         [] {
             std::string many = R"({"SerializedMetaState":[)";
             // Stops at about 1,000,000 bytes, still below 1 MiB, so the size does not explain the
             // refusal. At three bytes for "[]," that makes roughly 333,000 empty arrays.
             while (many.size() < 1'000'000) {
                 many += "[],";
             }
             // The text ends in a comma after the loop; turning it into the closing bracket makes
             // "[[],[]," into "[[],[]]" and so keeps the JSON well-formed.
             many.back() = ']';
             return many + "}";
         }(),
         400},
        {"a call of many tiny values", "POST", "/v1/analytics/events",
         [] {
             std::string many = R"({"events":[)";
             // The same idea for a call: about 60,000 bytes stay below 64 KiB, and at two bytes
             // for "0," they hold close to 30,000 values.
             while (many.size() < 60'000) {
                 many += "0,";
             }
             many.back() = ']';
             return many + "}";
         }(),
         400},
        {"a call body nested too deep", "POST", "/v1/functions/getAdminMessages", R"({"data":)" + deep + "}", 400},
        {"a call with an unknown member", "POST", "/v1/functions/getServerTimeJson", R"({"data":null,"x":1})", 400},
        {"a call whose data has the wrong type", "POST", "/v1/functions/updateDailyPerks", R"({"data":5})", 400},
        {"an offset out of range", "POST", "/v1/functions/updateDailyPerks",
         R"({"data":"{\"UtcOffsetSeconds\":999999}"})", 400},
        {"a member given twice", "POST", "/v1/auth/signIn", R"({"credential":"a","credential":"b"})", 400},
        {"a bad revision", "PUT", path, good, 400},
        {"an unknown route", "GET", "/v1/nothing", "", 404},
        {"an unknown function", "POST", "/v1/functions/deleteEverything", "{}", 404},
        {"a wrong method", "DELETE", path, "", 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is found by its name, so renaming it in the table has to be done here too. Its
        // body is the good document, which leaves the revision "-1" as the one thing wrong with
        // it.
        const std::string ifMatch = std::string(c.name) == "a bad revision" ? "-1" : "";
        const BackendResponse response = Send(c.method, c.path, c.body, a.idToken, ifMatch);
        // Cuts the body to 200 characters, which keeps a failure readable.
        EXPECT_EQ(response.Status, c.status) << response.Body.substr(0, 200);
        EXPECT_NE(ErrorStatus(response), "(no JSON error)") << response.Body.substr(0, 200);
    }
    const BackendResponse after = Send("GET", path, "", a.idToken);
    EXPECT_EQ(after.Body, good);
    // Still 1, the revision of the write before the table: none of the refused requests was
    // counted as a write.
    EXPECT_EQ(after.Revision, 1);
    // And the backend still serves.
    EXPECT_EQ(Send("POST", "/v1/functions/getServerTimeJson", "{}").Status, 200);
}

TEST_P(BackendContractTest, CallablesAnswerTheirRecordsAndFailInOneErrorShape) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    int status = 0;
    const JsonValue time = JsonValue::Parse(Call("getServerTimeJson", "{}", "", &status)).value_or(JsonValue());
    ASSERT_EQ(status, 200);
    const int64_t serverTime = time.Find("result")->Find("ServerTime")->AsInt64().value_or(0);
    // Both times are milliseconds, so the tolerance is one minute. It leaves room for a slow run,
    // and a server answering in seconds would still be far outside it.
    EXPECT_NEAR(static_cast<double>(serverTime), static_cast<double>(NowMs()), 60'000.0);

    // These three need a player, unlike getServerTimeJson, which was just answered without a
    // token. They are refused before a look at their data, so the same empty data serves them all.
    for (const char* name : {"getAdminMessages", "setAdminMessageRead", "updateDailyPerks"}) {
        const JsonValue refused = JsonValue::Parse(Call(name, R"({"data":""})", "", &status)).value_or(JsonValue());
        EXPECT_EQ(status, 401) << name;
        EXPECT_EQ(*refused.Find("error")->Find("status")->AsString(), "Unauthenticated") << name;
    }

    // The operator's command answers with the new message's id, which is the key the message is
    // later found under in the player's list.
    const std::string messageId = Admin({"message", "post", a.uid, "Hello"});
    ASSERT_FALSE(messageId.starts_with("refused")) << messageId;
    const JsonValue messages =
        JsonValue::Parse(Call("getAdminMessages", R"({"data":""})", a.idToken, &status)).value_or(JsonValue());
    ASSERT_EQ(status, 200);
    const JsonValue* message = messages.Find("result")->Find("Messages")->Find(messageId);
    ASSERT_NE(message, nullptr) << messages.Write();
    EXPECT_EQ(*message->Find("Title")->AsString(), "Hello");
    const JsonValue none = JsonValue::Parse(Call("getAdminMessages", "{}", b.idToken, &status)).value_or(JsonValue());
    EXPECT_EQ(none.Find("result")->Find("Messages")->Size(), 0u) << "another player's messages are not shown";

    // The data of a call is a text that itself holds JSON, so its quotes are escaped. For id m1
    // the body is {"data":"{\"MessageId\":\"m1\"}"}.
    const std::string read = R"({"data":"{\"MessageId\":\")" + messageId + R"(\"}"})";
    Call("setAdminMessageRead", read, b.idToken, &status);
    EXPECT_EQ(status, 404) << "another player cannot mark it read";
    Call("setAdminMessageRead", read, a.idToken, &status);
    EXPECT_EQ(status, 200);
    // A message can be marked read once. The second time it answers 404, just as it does for
    // another player's message.
    Call("setAdminMessageRead", read, a.idToken, &status);
    EXPECT_EQ(status, 404);

    // Two calls for the same day: the first starts day 1 and reports a new perk, the second
    // reports none. The offset of 3600 seconds puts the player one hour ahead of UTC.
    const std::string perks = R"({"data":"{\"UtcOffsetSeconds\":3600}"})";
    const JsonValue first = JsonValue::Parse(Call("updateDailyPerks", perks, a.idToken, &status)).value_or(JsonValue());
    ASSERT_EQ(status, 200);
    EXPECT_EQ(first.Find("result")->Find("HasNewDailyPerk")->AsBool(), std::optional<bool>(true));
    EXPECT_EQ(first.Find("result")->Find("NumberedDay")->AsInt64(), std::optional<int64_t>(1));
    const JsonValue second =
        JsonValue::Parse(Call("updateDailyPerks", perks, a.idToken, &status)).value_or(JsonValue());
    EXPECT_EQ(second.Find("result")->Find("HasNewDailyPerk")->AsBool(), std::optional<bool>(false));
}

TEST_P(BackendContractTest, AStoreReceiptIsGoodOnlyAsSignedAndForItsPlayer) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    int status = 0;
    const JsonValue signed_ =
        JsonValue::Parse(Call("signStoreReceipt",
                              R"({"data":"{\"ProductId\":\"com.velmora.game.1.small\",\"TransactionId\":\"t1\"}"})",
                              a.idToken, &status))
            .value_or(JsonValue());
    ASSERT_EQ(status, 200) << signed_.Write();
    const std::string receipt = *signed_.Find("result")->Find("Receipt")->AsString();
    // Builds the request from the inside out: the receipt goes into an object, that object is
    // written as text, and the text becomes the data member. The writer does the escaping here,
    // since a receipt is arbitrary text. An answer without a result counts as not valid.
    const auto check = [&](const std::string& text, const Session& who) {
        JsonValue request = JsonValue::MakeObject();
        request.AddMember("Receipt", JsonValue::FromString(text));
        JsonValue body = JsonValue::MakeObject();
        body.AddMember("data", JsonValue::FromString(request.Write()));
        const JsonValue answer =
            JsonValue::Parse(Call("verifyStoreReceipt", body.Write(), who.idToken, &status)).value_or(JsonValue());
        EXPECT_EQ(status, 200);
        const JsonValue* result = answer.Find("result");
        return result != nullptr && result->Find("Valid")->AsBool().value_or(false);
    };
    std::string altered = receipt;
    // Changes the product inside the signed text and leaves the signature as it was. Both words
    // have five letters, so the length stays the same too.
    altered.replace(altered.find("small"), 5, "large");
    // Player b tries first, on purpose: a successful check redeems the transaction, so the check
    // by player a that follows also shows that b's refused one used nothing up.
    EXPECT_FALSE(check(receipt, b)) << "another player's receipt";
    EXPECT_TRUE(check(receipt, a));
    EXPECT_FALSE(check(altered, a)) << "another product under the same signature";
    EXPECT_FALSE(check("r1|" + a.uid + "|com.velmora.game.1.small|t1|00", a)) << "a made-up signature";
    Call("signStoreReceipt", R"({"data":"{\"ProductId\":\"../x\",\"TransactionId\":\"t1\"}"})", a.idToken, &status);
    EXPECT_EQ(status, 400);
}

// What verifyStoreReceipt answered: "valid", "redeemed" (already redeemed, for the ids given) or "refused".
std::string Redemption(const BackendResponse& response, const std::string& transactionId) {
    const JsonValue body = Json(response);
    const JsonValue* result = body.Find("result");
    // An answer that is no 200 is reported by its status, such as "status 500", so the failed
    // expectation shows what came instead.
    if (response.Status != 200 || result == nullptr) {
        return "status " + std::to_string(response.Status);
    }
    const JsonValue* valid = result->Find("Valid");
    const JsonValue* redeemed = result->Find("AlreadyRedeemed");
    const JsonValue* transaction = result->Find("TransactionId");
    const bool forIt = transaction != nullptr && transaction->IsString() && *transaction->AsString() == transactionId;
    if (valid != nullptr && valid->AsBool() == std::optional<bool>(true)) {
        // A clean "valid" needs the right transaction id and no AlreadyRedeemed member at all.
        // Anything else returns a longer text with the body in it, which equals none of the
        // expected words and prints the reason with the failure.
        return forIt && redeemed == nullptr ? "valid" : "valid, but " + body.Write();
    }
    if (redeemed != nullptr && redeemed->AsBool() == std::optional<bool>(true)) {
        return forIt ? "redeemed" : "redeemed, but " + body.Write();
    }
    return "refused";
}

// With a product id the request also names the payment the receipt is shown for, and both ids go
// in together. Without one both are left out, and the receipt stands alone.
BackendRequest VerifyRequest(const std::string& receipt, const std::string& token, const std::string& productId = "",
                             const std::string& transactionId = "") {
    JsonValue request = JsonValue::MakeObject();
    request.AddMember("Receipt", JsonValue::FromString(receipt));
    if (!productId.empty()) {
        request.AddMember("ProductId", JsonValue::FromString(productId));
        request.AddMember("TransactionId", JsonValue::FromString(transactionId));
    }
    JsonValue body = JsonValue::MakeObject();
    body.AddMember("data", JsonValue::FromString(request.Write()));
    return {"POST", "/v1/functions/verifyStoreReceipt", body.Write(), token, "", "local"};
}

TEST_P(BackendContractTest, AStoreTransactionIsRedeemedOnceEvenByClientsAtOnceOnTwoServers) {
    const Session a = SignIn("player-a");
    StartSecond();
    const std::string product = "com.velmora.game.1.small";
    // Signs a receipt for one transaction of the same product and player. If something is missing
    // in the answer, it gives an empty text, so the test fails at the checks below and not on a
    // null pointer.
    const auto sign = [&](const std::string& transactionId) {
        int status = 0;
        const JsonValue answer = JsonValue::Parse(Call("signStoreReceipt",
                                                       R"({"data":"{\"ProductId\":\")" + product +
                                                           R"(\",\"TransactionId\":\")" + transactionId + R"(\"}"})",
                                                       a.idToken, &status))
                                     .value_or(JsonValue());
        EXPECT_EQ(status, 200);
        const JsonValue* receipt = answer.Find("result") != nullptr ? answer.Find("result")->Find("Receipt") : nullptr;
        return receipt != nullptr && receipt->IsString() ? *receipt->AsString() : std::string();
    };
    const std::string receipt = sign("t-race");
    // The same request twenty times, ten on each server. They compete for one transaction in the
    // shared database, so a lock inside one server would not be enough to pass.
    const std::vector<BackendResponse> answers =
        AtOnce(std::vector<BackendRequest>(20, VerifyRequest(receipt, a.idToken, product, "t-race")));
    int valid = 0;
    for (const BackendResponse& answer : answers) {
        const std::string found = Redemption(answer, "t-race");
        valid += found == "valid" ? 1 : 0;
        // The nineteen others have to hear "redeemed". A refusal or a server error among them
        // would leave the count of valid answers at 1 and still be wrong, so each answer is
        // checked too.
        EXPECT_TRUE(found == "valid" || found == "redeemed") << found;
    }
    EXPECT_EQ(valid, 1) << "exactly one of the clients redeems the transaction";
    EXPECT_EQ(Redemption(Send(1, "POST", "/v1/functions/verifyStoreReceipt", VerifyRequest(receipt, a.idToken).Body,
                              a.idToken),
                         "t-race"),
              "redeemed")
        << "shown again later, without the payment's ids";

    // A receipt shown for another payment than its own proves nothing and uses nothing up.
    const std::string other = sign("t-other");
    // The receipt is for t-other but is shown for the payment t-race, so it is refused. The next
    // line shows it for its own payment, and it is still valid there.
    EXPECT_EQ(Redemption(transport_->Send(VerifyRequest(other, a.idToken, product, "t-race")), "t-other"), "refused");
    EXPECT_EQ(Redemption(transport_->Send(VerifyRequest(other, a.idToken, product, "t-other")), "t-other"), "valid");
}

TEST_P(BackendContractTest, TwentyFirstDailyPerkCallsAtOnceOnTwoServersGrantOneNewDay) {
    const Session a = SignIn("player-a");
    StartSecond();
    const BackendRequest perks{
        "POST", "/v1/functions/updateDailyPerks", R"({"data":"{\"UtcOffsetSeconds\":3600}"})", a.idToken, "", "local"};
    // Counts the answers that report a new perk. Twenty first calls race on two servers for one
    // player's first day, and the sum has to be 1: more would grant the day twice, 0 would lose
    // it.
    int fresh = 0;
    for (const BackendResponse& answer : AtOnce(std::vector<BackendRequest>(20, perks))) {
        ASSERT_EQ(answer.Status, 200) << answer.Body;
        const JsonValue body = Json(answer);
        const JsonValue* result = body.Find("result");
        ASSERT_NE(result, nullptr);
        fresh += result->Find("HasNewDailyPerk")->AsBool().value_or(false) ? 1 : 0;
        // The day's number is 1 in all twenty answers, also in those that come too late to get the
        // perk.
        EXPECT_EQ(result->Find("NumberedDay")->AsInt64(), std::optional<int64_t>(1)) << answer.Body;
    }
    EXPECT_EQ(fresh, 1) << "one new perk on one day";
}

TEST_P(BackendContractTest, ARefreshReplacesTheRefreshTokenAndAReusedOneEndsItsSession) {
    const Session phone = SignIn("player-a");
    const Session tablet = SignIn("player-a");
    StartSecond();
    const auto token = [](const BackendResponse& response, const char* name) {
        const JsonValue body = Json(response);
        const JsonValue* value = body.Find(name);
        return value != nullptr && value->IsString() ? *value->AsString() : std::string();
    };
    // The remote configuration needs a token but no document of the player's, so its status says
    // directly whether an ID token still counts: 200 or 401.
    const auto reads = [&](int backend, const std::string& idToken) {
        return Send(backend, "GET", "/v1/remoteconfig", "", idToken).Status;
    };

    // The session was started on the first server and is refreshed on the second, then again on
    // the first. So three refresh tokens follow one another: the phone's, rotated and current, and
    // just the last is still unused.
    const BackendResponse first = Refresh(1, phone.refreshToken);
    ASSERT_EQ(first.Status, 200) << first.Body;
    EXPECT_EQ(token(first, "uid"), phone.uid);
    const std::string rotated = token(first, "refreshToken");
    EXPECT_FALSE(rotated.empty());
    EXPECT_NE(rotated, phone.refreshToken);
    const BackendResponse second = Refresh(0, rotated);
    ASSERT_EQ(second.Status, 200) << "the new token is the session's, on either server";
    const std::string current = token(second, "refreshToken");
    const std::string idToken = token(second, "idToken");
    EXPECT_EQ(reads(1, idToken), 200);

    // The replaced token shown again (stolen, or replayed): refused, and the whole session ends with it.
    EXPECT_EQ(Refresh(1, phone.refreshToken).Status, 401);
    // This token was never replaced and was good a moment ago. It is refused because the reuse
    // above ended the session it belongs to.
    EXPECT_EQ(Refresh(0, current).Status, 401) << "the session's newest refresh token";
    EXPECT_EQ(reads(0, idToken), 401) << "and its ID tokens, at once";
    EXPECT_EQ(reads(1, phone.idToken), 401);
    // Another sign-in of the same player is another session, untouched; a made-up token naming it ends nothing.
    EXPECT_EQ(reads(1, tablet.idToken), 200);
    // A refresh token starts with its session's id, up to the first dot: "s1.x.y" gives "s1". The
    // made-up token below therefore names a session that exists, and the refresh after it shows
    // that the tablet's session survived.
    const std::string tabletSession = tablet.refreshToken.substr(0, tablet.refreshToken.find('.'));
    EXPECT_EQ(Refresh(0, tabletSession + "." + std::string(64, '0') + ".00").Status, 401);
    EXPECT_EQ(Refresh(1, tablet.refreshToken).Status, 200);
}

TEST_P(BackendContractTest, RevokingAPlayerEndsItsLiveIdTokensAtOnceOnEveryServer) {
    const Session phone = SignIn("player-a");
    const Session tablet = SignIn("player-a");
    const Session other = SignIn("player-b");
    StartSecond();
    const auto reads = [&](int backend, const Session& who) {
        return Send(backend, "GET", "/v1/remoteconfig", "", who.idToken).Status;
    };
    // Both sessions are seen to work first, one on each server, so the 401s after the command can
    // come from nothing but the revocation.
    ASSERT_EQ(reads(1, phone), 200);
    ASSERT_EQ(reads(0, tablet), 200);

    // The command is given the player, not a session, and the number in its answer counts both
    // sign-ins of player-a.
    EXPECT_EQ(Admin({"users", "revoke", phone.uid}), "2 sessions ended");
    // Both servers have already accepted one of these tokens. Had they remembered that answer, one
    // of them would still say 200 here.
    for (const int backend : {0, 1}) {
        SCOPED_TRACE(backend);
        EXPECT_EQ(reads(backend, phone), 401);
        EXPECT_EQ(reads(backend, tablet), 401);
        EXPECT_EQ(reads(backend, other), 200) << "another player is not touched";
    }
    EXPECT_EQ(Refresh(1, phone.refreshToken).Status, 401);
    EXPECT_EQ(Refresh(0, tablet.refreshToken).Status, 401);
    // Signing in again starts afresh.
    const Session again = SignIn("player-a");
    EXPECT_EQ(again.uid, phone.uid);
    EXPECT_EQ(reads(1, again), 200);
}

TEST_P(BackendContractTest, ExpiredSessionsAreRemovedAndSignInsOfOnePlayerDoNotPileUp) {
    // Eleven sign-ins of one player: the first session, least recently used, makes room for the newest.
    std::vector<Session> sessions;
    // Runs once more than the number of sessions a player may have, so exactly one has to go.
    // Below, sessions[0] is refused while sessions[1] and the last one still refresh, which shows
    // that no more than that one was removed.
    for (int i = 0; i < Backend::BackendService::MaxSessionsPerUser + 1; ++i) {
        sessions.push_back(SignIn("player-a"));
    }
    EXPECT_EQ(Send("GET", "/v1/remoteconfig", "", sessions[0].idToken).Status, 401);
    EXPECT_EQ(Refresh(0, sessions[0].refreshToken).Status, 401);
    EXPECT_EQ(Refresh(0, sessions[1].refreshToken).Status, 200);
    EXPECT_EQ(Refresh(0, sessions.back().refreshToken).Status, 200);

    // A sign-in on a server whose clock is past the others' expiry removes those sessions from the database: on
    // this server, where they have not yet expired, they are gone too.
    const Session idle = SignIn("player-b");
    // The second server's clock runs 91 days ahead. A sign-in there by a third player is enough to
    // clear out the expired sessions, among them the idle one of player-b.
    StartSecond(91LL * 24 * 3600);
    ASSERT_EQ(Send(1, "POST", "/v1/auth/signIn", R"({"credential":"player-c"})").Status, 200);
    EXPECT_EQ(Refresh(0, idle.refreshToken).Status, 401);
    EXPECT_EQ(Send("GET", "/v1/remoteconfig", "", idle.idToken).Status, 401);
}

TEST_P(BackendContractTest, TwoServersOnOneDatabaseShareEachUsersRequestRate) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    StartSecond();
    // 110 requests alternately on both servers: apart, neither would refuse any of its 55 (a burst is 60).
    bool refused[2] = {false, false};
    for (int i = 0; i < 110; ++i) {
        // The request stands to the left of the "or", so it is sent in each round even after a
        // refusal. The other way round, the first 429 of a server would stop its requests, and the
        // two servers would no longer take turns.
        refused[i % 2] = Send(i % 2, "GET", "/v1/remoteconfig", "", a.idToken).Status == 429 || refused[i % 2];
    }
    // Both have to refuse: the requests one server has let through also count on the other.
    EXPECT_TRUE(refused[0] && refused[1]) << "one burst for both servers";
    EXPECT_EQ(Send(1, "GET", "/v1/remoteconfig", "", b.idToken).Status, 200) << "another user is not held up";
}

TEST_P(BackendContractTest, RemoteConfigurationFollowsTheOperatorsCommands) {
    const Session a = SignIn("player-a");
    EXPECT_EQ(Send("GET", "/v1/remoteconfig").Status, 401);
    // Fetches the configuration anew at each call. The result is a copy, because the body it is
    // found in ends with the lambda.
    const auto values = [&] {
        const BackendResponse response = Send("GET", "/v1/remoteconfig", "", a.idToken);
        EXPECT_EQ(response.Status, 200);
        const JsonValue body = Json(response);
        const JsonValue* found = body.Find("values");
        return found != nullptr ? *found : JsonValue();
    };
    EXPECT_EQ(values().Size(), 0u);
    // A value comes back as the text the operator gave, even when that text is JSON: the checks
    // below read a string holding {"Android":...} and the string "120", not an object and a
    // number.
    EXPECT_EQ(Admin({"config", "set", "app_versions", R"({"Android":{"CurrentVersion":1797}})"}), "");
    EXPECT_EQ(Admin({"config", "set", "cloud_sync_interval_seconds", "120"}), "");
    EXPECT_TRUE(Admin({"config", "set", "shop_config", "{broken"}).starts_with("refused")) << "JSON keys must parse";
    JsonValue now = values();
    EXPECT_EQ(*now.Find("app_versions")->AsString(), R"({"Android":{"CurrentVersion":1797}})");
    EXPECT_EQ(*now.Find("cloud_sync_interval_seconds")->AsString(), "120");
    // The refused command left nothing behind, not even an empty value under its key.
    EXPECT_EQ(now.Find("shop_config"), nullptr);

    // Setting a key that exists replaces its value, and unset takes the key out of the answer
    // altogether.
    EXPECT_EQ(Admin({"config", "set", "cloud_sync_interval_seconds", "90"}), "");
    EXPECT_EQ(Admin({"config", "unset", "app_versions"}), "");
    now = values();
    EXPECT_EQ(*now.Find("cloud_sync_interval_seconds")->AsString(), "90");
    EXPECT_EQ(now.Find("app_versions"), nullptr);
}

TEST_P(BackendContractTest, EachUserHasABoundedRequestRate) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    int refused = 0;
    // Stops at the first refusal, so refused ends as 0 or 1. The cap of 150 ends the loop when no
    // refusal comes, and the check below then fails on the 0.
    for (int i = 0; i < 150 && refused == 0; ++i) {
        refused += Send("GET", "/v1/remoteconfig", "", a.idToken).Status == 429 ? 1 : 0;
    }
    EXPECT_EQ(refused, 1) << "a burst far above the rate is refused";
    EXPECT_EQ(Send("GET", "/v1/remoteconfig", "", b.idToken).Status, 200) << "another user is not held up";
}

TEST_P(BackendContractTest, UsageEventBatchesAreKeptUnderTheSendersUserAndNothingElse) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    // One item of each kind: an event, which has a name and params, and a property, which has a
    // name and a value. Numbers and text are mixed in the params because the stored copy is
    // compared as text at the end.
    const std::string batch =
        R"({"events":[{"event":"level_finished","params":{"level":12,"money":1.5,"light_mode":"True"},"time":1700000000},)"
        R"({"property":"main_seed","value":"42","time":1700000001}]})";
    const BackendResponse accepted = Send("POST", "/v1/analytics/events", batch, a.idToken);
    ASSERT_EQ(accepted.Status, 200) << accepted.Body;
    EXPECT_EQ(Json(accepted).Find("accepted")->AsInt64(), 2);
    EXPECT_EQ(Send("POST", "/v1/analytics/events", batch).Status, 401) << "a batch needs a token";

    const std::string one = R"({"event":"ascended","params":{"level":1},"time":5})";
    std::string many = R"({"events":[)";
    // With <= the batch holds one event more than the limit. The events are all good in
    // themselves, so their number is what gets the batch refused.
    for (std::size_t i = 0; i <= Backend::BackendService::MaxAnalyticsEvents; ++i) {
        many += (i > 0 ? "," : "") + one;
    }
    many += "]}";
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // Most rows change one thing in an otherwise good event, so the reason for a refusal is plain.
    // The names user_id, idToken and email are turned down as parameters whatever their values
    // are. The last row puts a good event before a bad one: the batch is refused as a whole.
    const Case refused[] = {
        {"a batch above 64 KiB",
         R"({"events":[{"event":"x","params":{"t":")" + std::string(70'000, 'x') + R"("},"time":5}]})", 413},
        {"more events than a batch holds", many, 400},
        {"no events", R"({"events":[]})", 400},
        {"events that are no array", R"({"events":{}})", 400},
        {"an unknown member of an event", R"({"events":[{"event":"x","params":{},"time":5,"uid":"me"}]})", 400},
        {"a parameter naming an account", R"({"events":[{"event":"x","params":{"user_id":"u1"},"time":5}]})", 400},
        {"a parameter carrying a token", R"({"events":[{"event":"x","params":{"idToken":"t"},"time":5}]})", 400},
        {"a nested parameter", R"({"events":[{"event":"x","params":{"p":{"q":1}},"time":5}]})", 400},
        {"a parameter text too long",
         R"({"events":[{"event":"x","params":{"p":")" + std::string(101, 'x') + R"("},"time":5}]})", 400},
        {"an event name with a space", R"({"events":[{"event":"a b","params":{},"time":5}]})", 400},
        {"a time that is no number", R"({"events":[{"event":"x","params":{},"time":"now"}]})", 400},
        {"a property that is no text", R"({"events":[{"property":"p","value":5,"time":5}]})", 400},
        {"one good and one bad event", R"({"events":[)" + one + R"(,{"event":"x","params":{"email":"a@b"},"time":5}]})",
         400},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const BackendResponse response = Send("POST", "/v1/analytics/events", c.body, a.idToken);
        EXPECT_EQ(response.Status, c.status) << response.Body.substr(0, 200);
        EXPECT_NE(ErrorStatus(response), "(no JSON error)");
    }

    // What the store keeps: the one accepted batch, under its sender, rebuilt from the known members only.
    const std::unique_ptr<Backend::Storage> storage =
        Backend::OpenStorage(folder_, cluster_ != nullptr ? cluster_->Url() : std::string());
    // Read straight from the database and not through the backend. An empty address makes
    // OpenStorage work on the folder; otherwise it is the cluster's.
    const std::vector<std::string> kept = storage->AnalyticsBatches(a.uid);
    ASSERT_EQ(kept.size(), 1u);
    // One accepted batch is one stored text, with an item on each line and a newline after the
    // last. None of the batches refused above shows up in it, also not the good half of the mixed
    // one.
    EXPECT_EQ(kept[0],
              R"({"event":"level_finished","params":{"level":12,"money":1.5,"light_mode":"True"},"time":1700000000})"
              "\n"
              R"({"property":"main_seed","value":"42","time":1700000001})"
              "\n");
    EXPECT_TRUE(storage->AnalyticsBatches(b.uid).empty());
}

// A database of the version before sessions: its refresh tokens keep working once, then rotate like any other.
TEST(BackendSessionsTest, ARefreshTokenOfTheEarlierVersionIsTakenOnceAndReplaced) {
    const std::filesystem::path folder = TestOutput::Folder() / "backend";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / Backend::SqliteStorage::FileName;
    // Just 64 letters without a dot, unlike a token of today, which starts with a session id and a
    // dot.
    const std::string legacy = std::string(64, 'e');
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The database holds the token's hash and not the token, so the row is made with the same
        // Hash the service uses. Its expiry lies a minute ahead, which leaves time for the test to
        // use it.
        const std::string sql = "CREATE TABLE refresh_tokens (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
                                "expires_ms INTEGER NOT NULL); INSERT INTO refresh_tokens VALUES ('" +
                                Backend::Tokens::Hash(legacy) + "', 'olduser', " + std::to_string(NowMs() + 60'000) +
                                ");";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the storage opens the file. The storage then finds a database with nothing
        // but the old table in it.
        sqlite3_close(db);
    }
    Backend::SqliteStorage storage(file);
    Backend::BackendOptions options;
    options.SigningKey = SigningKey;
    Backend::BackendService service(storage, options);
    // Calls the service directly, without a transport, since the subject is the stored data and
    // not the way to the backend.
    const auto refresh = [&](const std::string& token) {
        return service.Handle({"POST", "/v1/auth/refresh", R"({"refreshToken":")" + token + "\"}", "", "", "local"});
    };
    const BackendResponse first = refresh(legacy);
    ASSERT_EQ(first.Status, 200) << first.Body;
    const JsonValue body = Json(first);
    EXPECT_EQ(*body.Find("uid")->AsString(), "olduser");
    const std::string replacement = *body.Find("refreshToken")->AsString();
    EXPECT_NE(replacement, legacy);
    // The replacement works like the token of any session. It is used before the old one is shown
    // again, because reusing a replaced token ends the session.
    EXPECT_EQ(refresh(replacement).Status, 200);
    EXPECT_EQ(refresh(legacy).Status, 401) << "the old token was replaced";
}

// Two readers of a body that names a member twice may each keep another of them (the owner check one CloudUserId,
// the game the other): every call that takes a body refuses it, at any depth, and nothing changes.
TEST_P(BackendContractTest, AMemberNamedTwiceIsRefusedOnEveryCallThatTakesABody) {
    const Session a = SignIn("player-a");
    const Session b = SignIn("player-b");
    const std::string path = "/v1/documents/progress/" + a.uid;
    const std::string stored = R"({"CloudUserId":")" + a.uid + R"(","StartTimestamp":1})";
    ASSERT_EQ(Send("PUT", path, stored, a.idToken, "0").Status, 200);
    // Wraps a text as the data of a call. The doubled member then sits in the inner JSON, which is
    // parsed separately from the body around it, so both levels have to refuse duplicates.
    const auto call = [](const std::string& data) {
        JsonValue body = JsonValue::MakeObject();
        body.AddMember("data", JsonValue::FromString(data));
        return body.Write();
    };
    const auto batch = [](const std::string& item) { return R"({"events":[)" + item + "]}"; };
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        // A reference, which ties the table to the two sessions above; they outlive it in this
        // test.
        const Session& who;
    };
    // The claim on a document comes in both orders, since a reader may keep the first or the last
    // of two members: if just one order were refused, the other would get by. The refresh row
    // gives the same good token twice, so the doubling is what is wrong there and not the token.
    const Case cases[] = {
        {"sign-in", "POST", "/v1/auth/signIn", R"({"credential":"player-c","credential":"player-d"})", a},
        {"refresh", "POST", "/v1/auth/refresh",
         R"({"refreshToken":")" + a.refreshToken + R"(","refreshToken":")" + a.refreshToken + "\"}", a},
        {"a document claiming its writer, then another", "PUT", "/v1/documents/progress/" + b.uid,
         R"({"CloudUserId":")" + b.uid + R"(","CloudUserId":")" + a.uid + "\"}", b},
        {"a document claiming another, then its writer", "PUT", "/v1/documents/progress/" + b.uid,
         R"({"CloudUserId":")" + a.uid + R"(","CloudUserId":")" + b.uid + "\"}", b},
        {"a document member", "PUT", path, R"({"StartTimestamp":2,"StartTimestamp":3})", a},
        {"a function's data", "POST", "/v1/functions/getAdminMessages", R"({"data":"","data":""})", a},
        {"the server time's data", "POST", "/v1/functions/getServerTimeJson", R"({"data":null,"data":null})", a},
        {"the daily perks' offset", "POST", "/v1/functions/updateDailyPerks",
         call(R"({"UtcOffsetSeconds":0,"UtcOffsetSeconds":3600})"), a},
        {"a message to mark read", "POST", "/v1/functions/setAdminMessageRead",
         call(R"({"MessageId":"m1","MessageId":"m2"})"), a},
        {"a sale to sign", "POST", "/v1/functions/signStoreReceipt",
         call(
             R"({"ProductId":"com.velmora.game.1.small","TransactionId":"t1","ProductId":"com.velmora.game.1.large"})"),
         a},
        {"a receipt to check", "POST", "/v1/functions/verifyStoreReceipt", call(R"({"Receipt":"x","Receipt":"y"})"), a},
        {"an event's time", "POST", "/v1/analytics/events", batch(R"({"event":"e","time":1,"time":2})"), a},
        {"an event's name", "POST", "/v1/analytics/events", batch(R"({"event":"e","event":"f","time":1})"), a},
        {"an event's parameters", "POST", "/v1/analytics/events",
         batch(R"({"event":"e","params":{},"params":{},"time":1})"), a},
        {"a parameter", "POST", "/v1/analytics/events", batch(R"({"event":"e","params":{"p":1,"p":2},"time":1})"), a},
        {"a property's name", "POST", "/v1/analytics/events", batch(R"({"property":"p","property":"q","time":1})"), a},
        {"a property's value", "POST", "/v1/analytics/events", batch(R"({"property":"p","value":"1","value":"2"})"), a},
        {"the events", "POST", "/v1/analytics/events", R"({"events":[{"event":"e","params":{},"time":1}],"events":[]})",
         a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendResponse response = Send(c.method, c.path, c.body, c.who.idToken);
        EXPECT_EQ(response.Status, 400) << response.Body;
        EXPECT_EQ(ErrorStatus(response), "InvalidArgument") << response.Body;
    }

    const BackendResponse after = Send("GET", path, "", a.idToken);
    EXPECT_EQ(after.Body, stored);
    EXPECT_EQ(after.Revision, 1);
    // Player b sent two documents to this path, one for each order of the claim. 404 means that
    // neither was stored.
    EXPECT_EQ(Send("GET", "/v1/documents/progress/" + b.uid, "", b.idToken).Status, 404);
    int status = 0;
    const JsonValue perks =
        JsonValue::Parse(Call("updateDailyPerks", call(R"({"UtcOffsetSeconds":0})"), a.idToken, &status))
            .value_or(JsonValue());
    EXPECT_EQ(perks.Find("result")->Find("NumberedDay")->AsInt64(), std::optional<int64_t>(1)) << "no day counted";
    const std::unique_ptr<Backend::Storage> storage =
        Backend::OpenStorage(folder_, cluster_ != nullptr ? cluster_->Url() : std::string());
    // Also covers the last row of the table, whose first list holds a good event while the second
    // is empty: nothing of it was kept.
    EXPECT_TRUE(storage->AnalyticsBatches(a.uid).empty());
}

// A write is answered 2xx only once it has committed. One whose commit fails (a full disk, a database gone read
// only, an I/O error) is answered 5xx, hands out no revision and changes nothing: a read gives the revision stored
// before, and the next write that commits takes the next revision, never one already handed out.
struct Fault {
    // One way to make commits fail, with the HTTP status the backend has to answer meanwhile. The
    // loop in the test calls arm, tries its writes and reads, and calls clear before it expects a
    // write to succeed. Both functions refer to objects of the test or its fixture, so they must
    // not be called after those are gone.
    std::string name;
    int status;
    std::function<void()> arm;
    std::function<void()> clear;
    // Whether every write fails while it holds, and not only one that needs room.
    bool everyWrite;
};

TEST_P(BackendContractTest, AWriteWhoseCommitFailsIsAnswered5xxAndLeavesTheStoredRevision) {
    std::vector<Fault> faults;
    // Declared outside the switch because the functions in faults use them long after their case
    // has ended. Just one of the two is filled, or none for PostgreSQL.
    std::unique_ptr<Server::FailingDisk> disk;
    std::unique_ptr<Server::SmallFileSystem> small;
    switch (GetParam()) {
    case Way::InProcess: {
        // The storage opened anew, on the disk that fails as told.
        disk = std::make_unique<Server::FailingDisk>();
        // The disk above has to exist before this storage opens its files, and the status expected
        // for each failure is paired with it below: 507 when there is no room, 500 for an I/O
        // error.
        transport_ = std::make_unique<InProcess>(folder_);
        using Failure = Server::FailingDisk::Failure;
        const std::tuple<const char*, Failure, int> kinds[] = {
            {"a full disk", Failure::Full, 507},
            {"an I/O error, as of a file system gone read only", Failure::IoError, 500},
        };
        for (const auto& [name, failure, status] : kinds) {
            // The failure is copied into the function, as the loop variable is gone when the
            // function runs; the disk is captured by reference and outlives the loop.
            faults.push_back(
                {name, status, [&disk, failure] { disk->Set(failure); }, [&disk] { disk->Set(Failure::None); }, true});
        }
        break;
    }
    case Way::HttpSqlite: {
        // A server of its own on a small file system, which the test fills.
        server_.reset();
        const std::filesystem::path data = folder_ / "small";
        // 4 MiB are 4,194,304 bytes, several times the 900,000 letters of the big document. The
        // document fits once the space is free again and does not while the file system is full.
        small = std::make_unique<Server::SmallFileSystem>(data, 4 * 1024 * 1024);
        if (!small->Mounted()) {
            // Where such a file system cannot be mounted, the test is reported as skipped and not
            // as failed.
            GTEST_SKIP() << small->Error();
        }
        server_ = std::make_unique<Server::BackendProcess>(data, options_);
        ASSERT_TRUE(server_->Started()) << server_->Error();
        transport_ = Platform::Backend::HttpBackendTransport::Create(server_->Url());
        // Marked as not failing every write: a small one may still find room in space the database
        // already has, so sign-ins and event batches are not tried under this fault.
        faults.push_back({"a full disk", 507, [&small] { small->Fill(); }, [&small] { small->Empty(); }, false});
        break;
    }
    case Way::HttpPostgres: {
        // Read only for every session, those of the server's pool included, once they have the new setting.
        const auto readOnly = [this](bool on) {
            ASSERT_TRUE(
                cluster_->Sql(std::string("ALTER SYSTEM SET default_transaction_read_only = ") + (on ? "on" : "off")))
                << cluster_->Error();
            ASSERT_TRUE(cluster_->Sql("SELECT pg_reload_conf()")) << cluster_->Error();
            ASSERT_TRUE(cluster_->WaitForSetting("default_transaction_read_only", on ? "on" : "off"))
                << cluster_->Error();
        };
        faults.push_back(
            {"a database made read only", 503, [readOnly] { readOnly(true); }, [readOnly] { readOnly(false); }, true});
        break;
    }
    }

    const Session a = SignIn("player-a");
    const std::string path = "/v1/documents/progress/" + a.uid;
    std::string stored = R"({"CloudUserId":")" + a.uid + R"(","StartTimestamp":1})";
    ASSERT_EQ(Send("PUT", path, stored, a.idToken).Status, 200);
    // The revision of the first write. From here on it holds the last revision known to be
    // committed, and stored holds the text that belongs to it.
    int64_t revision = 1;
    // Big enough to need room the full disk does not have.
    const std::string big = R"({"CloudUserId":")" + a.uid + R"(","StartTimestamp":1,"SerializedMetaState":")" +
                            std::string(900'000, 'm') + "\"}";
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.arm();
        const BackendResponse written = Send("PUT", path, big, a.idToken);
        EXPECT_EQ(written.Status, fault.status) << written.Body;
        // The response carries 0 when no revision was given, and real revisions start at 1.
        EXPECT_EQ(written.Revision, 0) << "no revision is handed out";
        EXPECT_NE(ErrorStatus(written), "(no JSON error)") << written.Body;
        // The same write, now naming the right revision. Were it refused for its revision, the
        // status would be 412; the fault's own status shows that it got past that check.
        EXPECT_EQ(Send("PUT", path, big, a.idToken, std::to_string(revision)).Status, fault.status);
        if (fault.everyWrite) {
            EXPECT_EQ(Send("POST", "/v1/auth/signIn", R"({"credential":"player-new"})").Status, fault.status);
            EXPECT_EQ(
                Send("POST", "/v1/analytics/events", R"({"events":[{"event":"e","params":{},"time":1}]})", a.idToken)
                    .Status,
                fault.status);
        }
        const BackendResponse read = Send("GET", path, "", a.idToken);
        EXPECT_EQ(read.Status, 200);
        // Read while the fault still holds: reading goes on, and it gives the small document from
        // before, not the big one that was refused.
        EXPECT_EQ(read.Revision, revision);
        EXPECT_EQ(read.Body, stored);

        fault.clear();
        const BackendResponse next = Send("PUT", path, big, a.idToken);
        ASSERT_EQ(next.Status, 200) << next.Body;
        // The two or more failed writes took no number. After revision 1 the next one is 2, not 4.
        EXPECT_EQ(next.Revision, revision + 1);
        EXPECT_EQ(Send("GET", path, "", a.idToken).Body, big);
        // Puts a small document back, so that the next fault again starts from a text that differs
        // from the big one. In the first round the big document is revision 2 and this one
        // revision 3 with StartTimestamp 3, and the second round starts from 3.
        stored = R"({"CloudUserId":")" + a.uid + R"(","StartTimestamp":)" + std::to_string(revision + 2) + "}";
        ASSERT_EQ(Send("PUT", path, stored, a.idToken).Revision, revision + 2);
        revision += 2;
    }
    // Opens the database the test really used, which for HttpSqlite lies on the small file system
    // and not in the fixture's folder.
    const std::unique_ptr<Backend::Storage> storage = Backend::OpenStorage(
        small != nullptr ? folder_ / "small" : folder_, cluster_ != nullptr ? cluster_->Url() : std::string());
    EXPECT_TRUE(storage->AnalyticsBatches(a.uid).empty()) << "no batch of a failed commit was kept";
}

// Runs each TEST_P of the fixture once per way. A test is then named like
// Ways/BackendContractTest.EachUserHasABoundedRequestRate/HttpSqlite, which can be used to filter
// for one backend.
INSTANTIATE_TEST_SUITE_P(Ways, BackendContractTest, testing::Values(Way::InProcess, Way::HttpSqlite, Way::HttpPostgres),
                         NameOf);

// A restart of PostgreSQL ends every connection of the server's pool under it: the server notices, connects anew
// and serves sign-ins and reads as before, none of them failing.
TEST(BackendOverPostgresTest, SignInsAndReadsSucceedAfterTheDatabaseRestartsUnderALiveServer) {
    setenv("VELMORA_BACKEND_SIGNING_KEY", SigningKey, 1);
    Server::PostgresCluster cluster;
    ASSERT_TRUE(cluster.Started()) << cluster.Error();
    Server::BackendProcess server(TestOutput::Folder() / "backend", {"--database", cluster.Url()});
    ASSERT_TRUE(server.Started()) << server.Error();
    // Players at once, so that the pool holds several connections; the failed calls, by what they were.
    const auto play = [&server](int players) {
        // One entry per player, sized before the threads start, so each thread writes its own
        // without a lock. An entry that stays empty means that all calls of that player went well.
        std::vector<std::string> failed(static_cast<std::size_t>(players));
        std::vector<std::thread> threads;
        for (int i = 0; i < players; ++i) {
            threads.emplace_back([&server, &failed, i] {
                std::string& why = failed[static_cast<std::size_t>(i)];
                auto transport = Platform::Backend::HttpBackendTransport::Create(server.Url());
                const BackendResponse signedIn = transport->Send(
                    {"POST", "/v1/auth/signIn", R"({"credential":"player-)" + std::to_string(i) + "\"}", "", "", ""});
                const JsonValue body = Json(signedIn);
                const JsonValue* uid = body.Find("uid");
                const JsonValue* token = body.Find("idToken");
                if (signedIn.Status != 200 || uid == nullptr || token == nullptr || !uid->IsString() ||
                    !token->IsString()) {
                    why = "sign-in " + std::to_string(signedIn.Status);
                    return;
                }
                // 404 is the expected answer: these players have stored no document, and to know
                // that the server has to ask the database. The configuration is there for any
                // signed-in player and gives 200.
                const int document =
                    transport
                        ->Send({"GET", "/v1/documents/progress/" + *uid->AsString(), "", *token->AsString(), "", ""})
                        .Status;
                const int config = transport->Send({"GET", "/v1/remoteconfig", "", *token->AsString(), "", ""}).Status;
                if (document != 404 || config != 200) {
                    why = "reads " + std::to_string(document) + " " + std::to_string(config);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // Drops the empty entries. What is left are the failures, such as "sign-in 503", and
        // comparing with an empty list prints them.
        std::erase(failed, std::string());
        return failed;
    };
    // Eight players open connections that the restart then breaks under the server. The second
    // round has twenty, more than the first, among them players 0 to 7 signing in again and twelve
    // new ones who have to be written.
    EXPECT_EQ(play(8), std::vector<std::string>{});
    ASSERT_TRUE(cluster.Restart()) << cluster.Error();
    EXPECT_EQ(play(20), std::vector<std::string>{}) << "every call after the restart is served";
}

// The backend's database and the files SQLite keeps beside it are only for their user, in a folder only for that
// user, in velmora-backend and in the game's embedded backend alike: new ones, and ones an earlier version left
// open to everyone.
TEST(BackendFilesTest, TheDatabaseFilesAreOnlyForTheirUserInAFolderOnlyForThem) {
    // Needed by the server that is started as a process, which takes the key from its environment.
    setenv("VELMORA_BACKEND_SIGNING_KEY", SigningKey, 1);
    const BackendRequest signIn{"POST", "/v1/auth/signIn", R"({"credential":"player-a"})", "", "", "local"};
    struct Runner {
        const char* name;
        // Starts the backend on the folder and writes once; it runs while the answer lives.
        std::function<std::shared_ptr<void>(const std::filesystem::path&)> run;
    };
    const Runner runners[] = {
        {"velmora-backend",
         [&signIn](const std::filesystem::path& folder) -> std::shared_ptr<void> {
             auto server = std::make_shared<Server::BackendProcess>(folder);
             EXPECT_TRUE(server->Started()) << server->Error();
             EXPECT_EQ(Platform::Backend::HttpBackendTransport::Create(server->Url())->Send(signIn).Status, 200);
             return server;
         }},
        {"the game's embedded backend",
         [&signIn](const std::filesystem::path& folder) -> std::shared_ptr<void> {
             std::shared_ptr<Backend::EmbeddedTransport> embedded =
                 Backend::EmbeddedTransport::Open(folder, [](std::string_view) {});
             EXPECT_EQ(embedded->Send(signIn).Status, 200);
             return embedded;
         }},
    };
    const auto mode = [](const std::filesystem::path& path) {
        struct stat status {};
        // Keeps the permission bits and drops the file type. A file that is not there gives 0,
        // which equals neither 0700 nor 0600, so a missing file fails the check as well.
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
    };
    for (const Runner& runner : runners) {
        const std::filesystem::path folder = TestOutput::Folder() / runner.name / "backend";
        const std::filesystem::path database = folder / Backend::SqliteStorage::FileName;
        for (const char* left : {"new", "left open to everyone"}) {
            SCOPED_TRACE(std::string(runner.name) + ", " + left);
            // Held until the end of the round, as SQLite removes the -wal and -shm files when the
            // last connection closes properly. The checks below need them to exist.
            const std::shared_ptr<void> running = runner.run(folder);
            EXPECT_EQ(mode(folder), 0700u);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                EXPECT_EQ(mode(database.string() + suffix), 0600u) << suffix;
            }
            // Prepares the second round, the one labelled "left open to everyone": folder and
            // database are opened up after the checks, and the next start on the same folder has
            // to close them again. The -wal and -shm files need no chmod, since SQLite gives them
            // the permissions of the database file when it creates them.
            chmod(folder.c_str(), 0755);
            chmod(database.c_str(), 0644);
        }
    }
}

} // namespace
