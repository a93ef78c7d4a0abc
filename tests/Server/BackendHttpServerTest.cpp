// velmora-backend's HTTP server against hostile and unlucky clients: slow and idle connections, connections beyond
// its limits, pipelined and compressed requests, a taken port, forwarding headers, and HTTPS. Loopback only.

#include "Backend/HttpServer.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/BackendResponse.h"
#include "Platform/Backend/HttpBackendTransport.h"
#include "Platform/Json/JsonValue.h"
#include "Server/BackendProcess.h"
#include "TestOutput.h"
#include "Tools/ChildProcess.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;
using Platform::Backend::BackendRequest;
using Platform::Backend::BackendResponse;

// SetUp puts this into the environment, which BackendProcess passes on to the server it starts.
constexpr const char* SigningKey = "http-server-signing-key-0123456789abcdef";
// The longest that one wait in RawConnection lasts. It is a limit and not a delay: a wait ends as
// soon as its answer or the connection's end arrives, so the twenty seconds are spent when nothing
// comes.
constexpr std::chrono::seconds Patience{20};

// One HTTP answer as RawConnection::Next reads it, reduced to the two parts the tests compare.
struct Answer {
    int status = 0;
    std::string body;
};

// The error.status text of an answer's JSON body: {"error":{"status":"Unavailable"}} gives
// "Unavailable". A body that is not JSON, or lacks either member, gives a fixed text instead, so
// the comparison fails with something readable rather than on a null pointer.
std::string ErrorStatus(const std::string& body) {
    const auto json = Platform::JsonValue::Parse(body);
    const Platform::JsonValue* error = json ? json->Find("error") : nullptr;
    const Platform::JsonValue* status = error != nullptr ? error->Find("status") : nullptr;
    return status != nullptr && status->IsString() ? *status->AsString() : std::string("(no JSON error)");
}

// Builds the bytes of one whole HTTP/1.1 request. Each line in extraHeaders must bring its own
// \r\n, because the text is pasted in as it stands.
std::string Request(const std::string& method, const std::string& path, const std::string& body = "",
                    const std::string& extraHeaders = "") {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders;
    // A GET without a body carries no length, but another method with an empty body still
    // announces Content-Length: 0, so the server knows where the request ends. That matters when
    // several requests follow each other on one connection.
    if (!body.empty() || method != "GET") {
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "\r\n" + body;
}

// A request that needs no credential to be answered 200, used wherever a test only asks whether a
// connection is served. It is 131 bytes long, which the tests that send it byte by byte depend on
// for their timing.
const std::string ServerTime = Request("POST", "/v1/functions/getServerTimeJson", R"({"data":null})");

// A client that speaks HTTP by hand over one loopback connection, from a chosen loopback address.
class RawConnection {
public:
    explicit RawConnection(int port, const char* from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        // A failure of bind or connect is kept for Connected() instead of being thrown. A test
        // that skips that check learns of it from Send or Next.
        connected_ = bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
                     connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == 0;
    }
    ~RawConnection() { close(fd_); }
    // The object owns its descriptor, and a copy would close it a second time. The tests therefore
    // keep their connections in unique_ptr when they need a list of them.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    // False once the server has ended the connection.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it
            // SIGPIPE would end the whole test program, and being cut off is what several tests
            // wait for. send may also take just a part of the bytes, hence the loop.
            const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // The next answer; nullopt when the connection ends (or nothing comes within the patience) first.
    std::optional<Answer> Next() {
        http::response_parser<http::string_body> parser;
        // Without eager the parser stops after the header and leaves the body for a later call.
        // With it, one put goes on into the body when the bytes are there.
        parser.eager(true);
        std::size_t used = 0;
        const auto deadline = Clock::now() + Patience;
        while (true) {
            // used counts the bytes of pending_ that the parser has already taken, so each round
            // hands over only what is new. need_more means that the header is still incomplete:
            // the loop breaks to receive more, and the unparsed bytes are offered again together
            // with the new ones.
            while (!parser.is_done() && used < pending_.size()) {
                boost::beast::error_code error;
                const std::size_t took =
                    parser.put(boost::asio::buffer(pending_.data() + used, pending_.size() - used), error);
                used += took;
                if (error == http::error::need_more) {
                    break;
                }
                if (error) {
                    return std::nullopt;
                }
            }
            if (parser.is_done()) {
                // Only this answer's bytes are removed. When two pipelined answers arrive in one
                // read, the second stays in pending_ and the following call to Next finds it there
                // before it touches the socket.
                pending_.erase(0, used);
                return Answer{static_cast<int>(parser.get().result_int()), parser.get().body()};
            }
            // An answer cut off part-way counts as no answer. So does one whose body is ended only
            // by the close of the connection, because the parser is not told about the end.
            if (!Receive(deadline)) {
                return std::nullopt;
            }
        }
    }

    // Whether the server ends the connection within the patience; what it still sends is dropped.
    bool Ends() {
        const auto deadline = Clock::now() + Patience;
        while (Clock::now() < deadline) {
            if (!Receive(deadline)) {
                return Clock::now() < deadline;
            }
        }
        return false;
    }

private:
    // More bytes into pending_; false at the connection's end or the deadline.
    bool Receive(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait{fd_, POLLIN, 0};
        // poll gives 0 on a timeout and a negative value on an error, and both count as nothing
        // received. After it reports the socket ready, recv returns 0 for an orderly close and a
        // negative value for a reset, which the callers treat alike.
        if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    // Bytes received but not yet given out as an answer. They outlive a call to Next, which is
    // what makes reading pipelined answers one by one possible.
    std::string pending_;
};

class BackendHttpServerTest : public testing::Test {
protected:
    void SetUp() override {
        // This has to come before StartServer, since a child process gets the environment as it is
        // at the moment it is started.
        setenv("VELMORA_BACKEND_SIGNING_KEY", SigningKey, 1);
        folder_ = TestOutput::Folder() / "backend";
    }

    void StartServer(const std::vector<std::string>& options) {
        server_ = std::make_unique<Server::BackendProcess>(folder_, options);
        ASSERT_TRUE(server_->Started()) << server_->Error();
    }

    BackendResponse Call(Platform::Backend::BackendTransport& transport, const std::string& credential) {
        // The credential goes into the JSON text unescaped, so it must not hold quotes or
        // backslashes.
        return transport.Send({"POST", "/v1/auth/signIn", R"({"credential":")" + credential + R"("})", "", "", ""});
    }

    // Every server a test starts through StartServer uses this same data folder, so two of them
    // should not run at once.
    std::filesystem::path folder_;
    std::unique_ptr<Server::BackendProcess> server_;
};

TEST_F(BackendHttpServerTest, SlowAndIdleConnectionsDoNotHoldUpAnotherClient) {
    StartServer({"--max-connections-per-peer", "1000", "--request-deadline", "120", "--idle-timeout", "120"});
    constexpr int Drippers = 40;
    constexpr int Idle = 300;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < Idle; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server_->Port()));
        ASSERT_TRUE(idle.back()->Connected());
    }
    std::vector<std::unique_ptr<RawConnection>> drippers;
    for (int i = 0; i < Drippers; ++i) {
        drippers.push_back(std::make_unique<RawConnection>(server_->Port()));
        ASSERT_TRUE(drippers.back()->Connected());
    }
    // Each dripper sends its request a byte a second, far slower than anyone waits.
    std::atomic<bool> done = false;
    // At a byte a second the 131 bytes take over two minutes. In the three seconds of calls below
    // each dripper gets about as far as "POST", so the server holds forty unfinished requests the
    // whole time.
    std::thread drip([&] {
        std::size_t at = 0;
        while (!done && at < ServerTime.size()) {
            for (auto& dripper : drippers) {
                dripper->Send(std::string_view(ServerTime).substr(at, 1));
            }
            ++at;
            // The second is slept in ten parts so that the thread notices done within about 100
            // ms, and the join at the end of the test does not wait out a full second.
            for (int tick = 0; tick < 10 && !done; ++tick) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    });

    std::string error;
    auto transport = Platform::Backend::HttpBackendTransport::Create(server_->Url(), &error);
    ASSERT_NE(transport, nullptr) << error;
    // Calls for a few seconds, while the drippers are part-way through their requests.
    const auto until = Clock::now() + std::chrono::seconds(3);
    int calls = 0;
    while (Clock::now() < until) {
        // The names run from player-0 to player-4 and then repeat, so both first and repeated
        // sign-ins have to succeed under this load.
        const BackendResponse answer = Call(*transport, "player-" + std::to_string(calls % 5));
        EXPECT_EQ(answer.Status, 200) << answer.TransportError << answer.Body;
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A new connection is served as well.
    RawConnection fresh(server_->Port());
    ASSERT_TRUE(fresh.Send(ServerTime));
    const std::optional<Answer> answer = fresh.Next();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    // done must be set before the join, otherwise the thread would go on until it had sent the
    // whole request.
    done = true;
    drip.join();
}

TEST_F(BackendHttpServerTest, TheServerEndsARequestPastItsDeadlineAndAnIdleConnection) {
    // The gaps of 300 ms in the dripping case stay below the idle timeout of one second, so there
    // it is the request deadline of two seconds that has to end the connection. The two quiet
    // cases are left to the idle timeout.
    StartServer({"--request-deadline", "2", "--idle-timeout", "1"});
    // answerFirst has one complete exchange before the wait, which makes the connection a
    // kept-alive one. drip sends a request slowly instead of staying silent.
    struct Case {
        const char* name;
        bool answerFirst;
        bool drip;
    };
    for (const Case& c : {Case{"a request sent a byte every 300 ms", false, true},
                          Case{"a new connection that sends nothing", false, false},
                          Case{"a kept-alive connection left idle after an answer", true, false}}) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server_->Port());
        ASSERT_TRUE(connection.Connected());
        if (c.answerFirst) {
            ASSERT_TRUE(connection.Send(ServerTime));
            const std::optional<Answer> answer = connection.Next();
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->status, 200);
        }
        if (c.drip) {
            // Ten seconds' worth of bytes: the deadline ends it long before the request is whole.
            std::size_t sent = 0;
            // With a deadline of two seconds about seven bytes go out, at 0, 0.3 and so on up to
            // 1.8 seconds, and a send soon after that fails. Thirty-three bytes would take 9.9
            // seconds and still not complete the request line, so reaching 33 means that the
            // server did not cut the connection.
            while (sent < 33 && connection.Send(std::string_view(ServerTime).substr(sent, 1))) {
                ++sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            EXPECT_LT(sent, 33u);
        }
        EXPECT_TRUE(connection.Ends());
    }
}

TEST_F(BackendHttpServerTest, AConnectionBeyondTheLimitsIsAnswered503AndClosed) {
    // opened lists the source addresses that fill the limit, and extra is the address of the
    // connection that must be refused. servedInstead is an address that still gets in while the
    // limit is full; it is null for the limit over all connections, which leaves no room for
    // anyone.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<const char*> opened;
        const char* extra;
        const char* servedInstead;
    };
    const std::vector<Case> cases = {
        {"a third connection from one address",
         {"--max-connections-per-peer", "2"},
         {"127.0.0.1", "127.0.0.1"},
         "127.0.0.1",
         "127.0.0.2"},
        {"a fourth connection in all",
         {"--max-connections", "3"},
         {"127.0.0.1", "127.0.0.2", "127.0.0.3"},
         "127.0.0.4",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer(c.options);
        std::vector<std::unique_ptr<RawConnection>> open;
        for (const char* from : c.opened) {
            open.push_back(std::make_unique<RawConnection>(server_->Port(), from));
            ASSERT_TRUE(open.back()->Send(ServerTime));
            // Waiting for each answer makes sure that the server has taken the connection before
            // the next one is opened. Otherwise the extra connection could arrive before the limit
            // is full.
            const std::optional<Answer> answer = open.back()->Next();
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->status, 200);
        }
        RawConnection extra(server_->Port(), c.extra);
        // The result is not checked, because the server may refuse the connection without reading
        // a request. What counts is the answer that Next finds.
        extra.Send(ServerTime);
        const std::optional<Answer> refused = extra.Next();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->status, 503);
        EXPECT_EQ(ErrorStatus(refused->body), "Unavailable");
        EXPECT_TRUE(extra.Ends());
        if (c.servedInstead != nullptr) {
            RawConnection other(server_->Port(), c.servedInstead);
            ASSERT_TRUE(other.Send(ServerTime));
            const std::optional<Answer> answer = other.Next();
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->status, 200);
        }
        // Once one of them goes, a new connection from the same address is served.
        open.front().reset();
        const auto until = Clock::now() + Patience;
        std::optional<Answer> again;
        // The server learns of the closed connection in its own time, so a 503 may still come at
        // first. The loop tries again every 50 ms until it sees a 200 or the patience runs out,
        // and the last answer is the one checked.
        while (Clock::now() < until) {
            RawConnection next(server_->Port(), c.extra);
            next.Send(ServerTime);
            again = next.Next();
            if (again.has_value() && again->status == 200) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->status, 200);
        // StartServer creates the new process before the old one is destroyed. Without this reset,
        // the next case's server would start on the same data folder while this one was still
        // running.
        server_.reset();
    }
}

TEST_F(BackendHttpServerTest, PipelinedRequestsAreAnsweredInTheirOrder) {
    StartServer({});
    RawConnection connection(server_->Port());
    // Sent in one write: the second and third arrive while the first is being answered.
    ASSERT_TRUE(connection.Send(Request("POST", "/v1/auth/signIn", R"({"credential":"piped"})") +
                                Request("GET", "/v1/nowhere") + Request("GET", "/v1/auth/signIn") + ServerTime));
    // The expected statuses follow the order of sending: the sign-in, an unknown path, a known
    // path with the wrong method, and the server time. The 404 and 405 in the middle would change
    // places if the answers were given out of order.
    for (const int status : {200, 404, 405, 200}) {
        const std::optional<Answer> answer = connection.Next();
        ASSERT_TRUE(answer.has_value()) << "no answer with status " << status;
        EXPECT_EQ(answer->status, status) << answer->body;
    }
}

TEST_F(BackendHttpServerTest, ABodyItWillNotTakeIsRefusedBeforeItIsSent) {
    StartServer({});
    // headers is sent as it stands, and the chunked case already holds the blank line and the size
    // of its first chunk. That size is hexadecimal: 3000000 means 50331648 bytes, about as much as
    // the 50000000 in the case before it.
    struct Case {
        const char* name;
        std::string headers;
        int status;
    };
    // Each header announces a megabyte that never comes: the answer cannot wait for it.
    const std::vector<Case> cases = {
        {"gzip", "Content-Encoding: gzip\r\nContent-Length: 1000000\r\n", 415},
        {"deflate, in capitals", "Content-Encoding: DEFLATE\r\nContent-Length: 1000000\r\n", 415},
        {"two encodings", "Content-Encoding: identity, br\r\nContent-Length: 1000000\r\n", 415},
        {"far above the limits", "Content-Length: 50000000\r\n", 413},
        {"chunked, a chunk far above the limits", "Transfer-Encoding: chunked\r\n\r\n3000000\r\n", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server_->Port());
        const bool chunked = c.headers.find("chunked") != std::string::npos;
        // The blank line is added only where the case has not brought it. In the chunked case a
        // second one would land inside the chunk's data. Just three bytes of body follow, far
        // fewer than announced.
        ASSERT_TRUE(connection.Send("PUT /v1/documents/progress/someone HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers +
                                    (chunked ? "" : "\r\n") + "\x1f\x8b\x08"));
        const std::optional<Answer> answer = connection.Next();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(ErrorStatus(answer->body), "InvalidArgument");
        // The connection cannot go on after the refusal: the announced body was never sent, so the
        // server could not tell where a next request begins.
        EXPECT_TRUE(connection.Ends());
    }
    // An identity encoding is no encoding: the request reaches the service.
    RawConnection plain(server_->Port());
    ASSERT_TRUE(plain.Send(
        Request("POST", "/v1/functions/getServerTimeJson", R"({"data":null})", "Content-Encoding: identity\r\n")));
    const std::optional<Answer> answer = plain.Next();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
}

TEST_F(BackendHttpServerTest, AServerThatCannotServeAsAskedDoesNotStart) {
    // This server stays up throughout, to hold the port that the first case asks for and to show
    // at the end that the failed starts did not disturb it.
    StartServer({});
    const std::string taken = "127.0.0.1:" + std::to_string(server_->Port());
    const std::filesystem::path missing = folder_ / "missing.pem";
    // status is the exit status expected and says is a text that must appear on standard error.
    // Giving one TLS option without the other ends with 2, while the remaining cases end with 1.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a port another server listens on", {"--listen", taken}, 1, "Address already in use"},
        {"plain HTTP off loopback", {"--listen", "0.0.0.0:0"}, 1, "--insecure-http"},
        {"a certificate without its key",
         {"--listen", "127.0.0.1:0", "--tls-cert", missing.string()},
         2,
         "--tls-cert and --tls-key go together"},
        {"a certificate that is not there",
         {"--listen", "127.0.0.1:0", "--tls-cert", missing.string(), "--tls-key", missing.string()},
         1,
         "cannot be used"},
        {"a trusted proxy that is not an address",
         {"--listen", "127.0.0.1:0", "--trusted-proxy", "proxy.example"},
         1,
         "must be an IP address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // The second server gets a data folder of its own, so that what stops it is the case's own
        // arguments and not the folder in use by the first server.
        args.insert(args.end(), {"--data-dir", (folder_ / "second").string()});
        const Tools::ChildProcess::Result result =
            Tools::ChildProcess::Run(Tools::ChildProcess::BuiltProgram("velmora-backend"), args, {}, 30.0);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // "listening on" is what BackendProcess waits for as the sign of a started server, so the
        // word must not appear on standard output here.
        EXPECT_EQ(result.out.find("listening"), std::string::npos) << result.out;
    }
    // The first server still serves its port alone.
    RawConnection connection(server_->Port());
    ASSERT_TRUE(connection.Send(ServerTime));
    const std::optional<Answer> answer = connection.Next();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
}

// This test runs Backend::HttpServer inside the test program instead of a child process, because
// the peer address can then be read straight from the request that the handler receives.
TEST(BackendHttpServerPeerTest, AForwardingHeaderNamesTheCallerOnlyFromATrustedProxy) {
    struct Case {
        const char* name;
        std::vector<std::string> trusted;
        const char* from;
        std::string headers;
        const char* peer;
    };
    const std::vector<Case> cases = {
        {"no proxy trusted", {}, "127.0.0.1", "X-Forwarded-For: 203.0.113.7\r\n", "127.0.0.1"},
        {"from an address that is not the trusted proxy",
         {"127.0.0.2"},
         "127.0.0.1",
         "X-Forwarded-For: 203.0.113.7\r\n",
         "127.0.0.1"},
        {"from the trusted proxy", {"127.0.0.2"}, "127.0.0.2", "X-Forwarded-For: 203.0.113.7\r\n", "203.0.113.7"},
        {"the right-most hop, not what the caller wrote in front",
         {"127.0.0.2"},
         "127.0.0.2",
         "X-Forwarded-For: 198.51.100.1, 203.0.113.7\r\n",
         "203.0.113.7"},
        {"past a chain of trusted proxies",
         {"127.0.0.2", "10.0.0.5"},
         "127.0.0.2",
         "X-Forwarded-For: 198.51.100.1, 203.0.113.7, 10.0.0.5\r\n",
         "203.0.113.7"},
        {"over two header lines",
         {"127.0.0.2"},
         "127.0.0.2",
         "X-Forwarded-For: 198.51.100.1\r\nX-Forwarded-For: 203.0.113.7\r\n",
         "203.0.113.7"},
        {"a hop that is not an address",
         {"127.0.0.2", "10.0.0.5"},
         "127.0.0.2",
         "X-Forwarded-For: 198.51.100.1, unknown, 10.0.0.5\r\n",
         "10.0.0.5"},
        {"no header", {"127.0.0.2"}, "127.0.0.2", "", "127.0.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler runs on the server's side while the test runs here, so seen is shared
        // between threads. Both variables are declared before the server because its handler
        // refers to them.
        std::mutex mutex;
        std::string seen;
        Backend::HttpServerOptions options;
        options.TrustedProxies = c.trusted;
        Backend::HttpServer server(
            [&](const BackendRequest& request) {
                const std::lock_guard lock(mutex);
                seen = request.Peer;
                BackendResponse response;
                response.Status = 200;
                response.Body = "{}";
                return response;
            },
            options);
        // Port 0 lets the system choose, and Bind returns the port it got. It is called before the
        // thread starts, so the client knows where to connect.
        const int port = server.Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0) << server.BindError();
        std::thread serving([&server] { server.Run(); });
        {
            RawConnection connection(port, c.from);
            ASSERT_TRUE(connection.Send(Request("GET", "/v1/remoteconfig", "", c.headers)));
            const std::optional<Answer> answer = connection.Next();
            EXPECT_TRUE(answer.has_value() && answer->status == 200);
        }
        // Run returns once Stop is called, so the join must come after it. The inner block has
        // closed the client's connection by then.
        server.Stop();
        serving.join();
        const std::lock_guard lock(mutex);
        EXPECT_EQ(seen, c.peer);
    }
}

TEST_F(BackendHttpServerTest, OverHttpsOnlyAClientThatTrustsTheCertificateGetsThrough) {
    // Makes a self-signed certificate with an unencrypted key, so that the server can load it
    // without a passphrase. The address is given as a subjectAltName because the client connects
    // to an IP address. Both certificates name the same address, so the stranger can be rejected
    // only for lack of trust and not for a wrong name.
    const auto makeCertificate = [this](const std::string& name) {
        const std::string key = (folder_ / (name + "-key.pem")).string();
        const std::string certificate = (folder_ / (name + ".pem")).string();
        // No server has run on the folder yet, and openssl does not create the folder for its
        // output files.
        std::filesystem::create_directories(folder_);
        const Tools::ChildProcess::Result made = Tools::ChildProcess::Run(
            "/usr/bin/openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                                 "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // This is an EXPECT because ASSERT returns without a value, which a lambda that returns a
        // pair does not allow.
        EXPECT_EQ(made.status, 0) << made.err;
        return std::pair(certificate, key);
    };
    const auto [certificate, key] = makeCertificate("server");
    const auto [stranger, strangerKey] = makeCertificate("stranger");
    StartServer({"--tls-cert", certificate, "--tls-key", key});
    ASSERT_TRUE(server_->Url().starts_with("https://")) << server_->Url();

    // caFile is the file the client is told to trust, or nothing to leave the variable unset.
    // through says whether the call should reach the server.
    struct Case {
        const char* name;
        std::optional<std::string> caFile;
        bool plainHttp;
        bool through;
    };
    // A self-signed certificate is its own issuer, so the server's certificate works as the CA
    // file for itself. The system's store does not know it, as it was made a moment ago.
    const std::vector<Case> cases = {
        {"the server's certificate as the CA file", certificate, false, true},
        {"the system's store", std::nullopt, false, false},
        {"another certificate as the CA file", stranger, false, false},
        {"plain HTTP to the HTTPS port", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.caFile) {
            setenv(Platform::Backend::HttpBackendTransport::CaFileVariable, c.caFile->c_str(), 1);
        } else {
            // The variable belongs to the whole process, so the file set by the case before would
            // otherwise still be in force.
            unsetenv(Platform::Backend::HttpBackendTransport::CaFileVariable);
        }
        const std::string url = c.plainHttp ? "http://127.0.0.1:" + std::to_string(server_->Port()) : server_->Url();
        std::string error;
        auto transport = Platform::Backend::HttpBackendTransport::Create(url, &error);
        ASSERT_NE(transport, nullptr) << error;
        const BackendResponse answer = Call(*transport, "tls-player");
        if (c.through) {
            EXPECT_EQ(answer.Status, 200) << answer.TransportError << answer.Body;
        } else {
            // Status 0 together with a TransportError means that no HTTP answer came at all, as
            // opposed to an error answer from the service.
            EXPECT_EQ(answer.Status, 0) << answer.Body;
            EXPECT_FALSE(answer.TransportError.empty());
        }
    }
    // A CA file that is not there is an error at once, not a connection that fails later.
    setenv(Platform::Backend::HttpBackendTransport::CaFileVariable, (folder_ / "none.pem").c_str(), 1);
    std::string error;
    EXPECT_EQ(Platform::Backend::HttpBackendTransport::Create(server_->Url(), &error), nullptr);
    EXPECT_NE(error.find(Platform::Backend::HttpBackendTransport::CaFileVariable), std::string::npos) << error;
    // Leaves the environment without the missing file, so that later tests in the same process can
    // create their transports.
    unsetenv(Platform::Backend::HttpBackendTransport::CaFileVariable);
}

} // namespace
