// Connected players: velmora-backend processes of this build hold 10,000 open kept-alive connections, of which 1,000
// are players that each write their cloud save and read it back every 2 s, on SQLite, on PostgreSQL with one server
// and with two sharing the database; optionally beside 1,000 slow connections that send a byte a second (and connect
// again whenever the server ends them). Each run reports whether every request was answered, the players' latency
// percentiles, the server memory per open connection, and, as the baseline of the same run, the same write and read
// by one player on the quiet server before the crowd connects (p99_vs_quiet). Every connection comes from an
// address of its own in 127.0.0.0/8, as players on the internet do. VELMORA_BENCH_SECONDS sets the load's length
// (default 60). Only loopback traffic.
#include "Platform/Json/JsonValue.h"
#include "Server/BackendProcess.h"
#include "Server/PostgresCluster.h"

#include <benchmark/benchmark.h>
// Asio's scheduler, once inlined into an optimised build, makes GCC see a null pointer that cannot be one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#pragma GCC diagnostic pop

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// The process holds every client socket itself: 10,000 here plus 1,000 slow ones in some runs, so
// its open-file limit has to allow more than 11,000.
constexpr int OpenConnections = 10'000;
constexpr int Players = 1'000;
constexpr int SlowConnections = 1'000;
constexpr std::chrono::seconds Period{2};
// 100 rounds at a pace of 20 ms take 2 s and give 200 latencies, a write and a read each, enough
// for a 99th percentile.
constexpr int QuietRounds = 100;
constexpr std::chrono::milliseconds QuietPace{20};
// Keeps the connecting and signing in from arriving as one burst: RunBatched finishes one group
// before it starts the next.
constexpr int ConnectAtOnce = 200;
constexpr unsigned ClientThreads = 4;
// A save of a player well into the game: about what the cloud document of a late-game state weighs (29 KB).
constexpr std::size_t StateBytes = 28 * 1024;

// Unset, non-numeric, zero and negative values all give 60, since atoi returns 0 for text without
// a leading number; "90" gives 90.
int LoadSeconds() {
    const char* text = std::getenv("VELMORA_BENCH_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 60;
}

// Connection k's own loopback address.
tcp::endpoint SourceOf(int k) {
    const auto a = static_cast<unsigned>(k);
    return {net::ip::make_address_v4((127u << 24) | (1u << 16) | ((a / 250) << 8) | (a % 250 + 1)), 0};
}

// Resident memory of a process as Linux reports it in /proc, in KiB. Returns 0 when the file can't
// be read or has no such line, for example after the process has ended.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// Lifts the soft limit to the hard one, which needs no privileges. Child processes inherit the
// limit, so this has to run before the servers start, as they hold the other end of each
// connection.
void RaiseOpenFilesLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Builds an HTTP/1.1 request (11 is Beast's notation for it). An empty token leaves out the
// Authorization header, and a GET drops the body it is given.
http::request<http::string_body> MakeRequest(http::verb verb, const std::string& target, std::string body,
                                             const std::string& token = "") {
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) {
        request.set(http::field::authorization, "Bearer " + token);
    }
    if (verb != http::verb::get) {
        request.set(http::field::content_type, "application/json");
        request.body() = std::move(body);
    }
    request.keep_alive(true);
    // Sets Content-Length from the body, so it must come after the body is in place.
    request.prepare_payload();
    return request;
}

// Samples shared by all the coroutines of one phase, which run on several threads: the mutex
// guards the list, the counters are atomic. A request counts as asked before it is sent and as
// answered only on status 200, so the difference covers both error answers and broken connections.
struct Latencies {
    std::mutex mutex;
    std::vector<double> ms;
    std::atomic<long> asked = 0;
    std::atomic<long> answered = 0;

    void Add(double value) {
        const std::lock_guard lock(mutex);
        ms.push_back(value);
    }
    // Sorts in place, then takes the sample at the rounded-down rank: with 200 samples, q = 0.99
    // gives index 197 (0.99 * 199 = 197.01) and q = 1.0 gives the largest. Without samples the
    // result is 0.
    double At(double q) {
        const std::lock_guard lock(mutex);
        if (ms.empty()) {
            return 0.0;
        }
        std::sort(ms.begin(), ms.end());
        return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    }
};

// One client connection, used by one coroutine at a time: Open, then SignIn, then Play. That order
// is what makes a strand unnecessary although several threads run the io_context.
struct Connection {
    // Stays null until Open has connected, which is why the closing loop at the end of the run
    // checks it.
    std::unique_ptr<beast::tcp_stream> stream;
    // Lives as long as the connection, because a read may take in more bytes than the answer needs
    // and the next read must find them.
    beast::flat_buffer buffer;
    int server = 0;
    std::string userId;
    std::string token;
};

// One request on a kept-alive connection; its answer's status and body.
net::awaitable<http::response<http::string_body>> Exchange(Connection& connection,
                                                           const http::request<http::string_body>& request) {
    co_await http::async_write(*connection.stream, request, net::use_awaitable);
    http::response<http::string_body> response;
    co_await http::async_read(*connection.stream, connection.buffer, response, net::use_awaitable);
    co_return response;
}

net::awaitable<void> Open(Connection& connection, int k, int port, std::atomic<int>& failures) {
    try {
        // The socket is opened by hand because it must be bound to its own source address before
        // it connects.
        tcp::socket socket(co_await net::this_coro::executor);
        socket.open(tcp::v4());
        socket.bind(SourceOf(k));
        co_await socket.async_connect({net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
                                      net::use_awaitable);
        // Without this, Nagle's algorithm could hold back small writes and add its delay to the
        // measured latencies.
        socket.set_option(tcp::no_delay(true));
        connection.stream = std::make_unique<beast::tcp_stream>(std::move(socket));
        // One call makes it a connection that has been used and is kept alive, as a game's is.
        const auto answer = co_await Exchange(
            connection, MakeRequest(http::verb::post, "/v1/functions/getServerTimeJson", R"({"data":null})"));
        if (answer.result_int() != 200) {
            ++failures;
        }
    } catch (const std::exception&) {
        ++failures;
    }
}

net::awaitable<void> SignIn(Connection& connection, int player, std::atomic<int>& failures) {
    try {
        const auto answer = co_await Exchange(
            connection, MakeRequest(http::verb::post, "/v1/auth/signIn",
                                    R"({"credential":"connected-player-)" + std::to_string(player) + "\"}"));
        const auto body = Platform::JsonValue::Parse(answer.body());
        const Platform::JsonValue* uid = body ? body->Find("uid") : nullptr;
        const Platform::JsonValue* token = body ? body->Find("idToken") : nullptr;
        // A refused sign-in or a body without either field counts as a setup failure and leaves
        // the user id and token empty.
        if (answer.result_int() != 200 || uid == nullptr || token == nullptr) {
            ++failures;
            co_return;
        }
        connection.userId = *uid->AsString();
        connection.token = *token->AsString();
    } catch (const std::exception&) {
        ++failures;
    }
}

// Builds a save document for the user. The round number goes into both the version and the money,
// so successive rounds write different content.
std::string SaveDocument(const std::string& userId, int round) {
    Platform::JsonValue document = Platform::JsonValue::MakeObject();
    document.AddMember("CloudUserId", Platform::JsonValue::FromString(userId));
    document.AddMember("ClientVersion", Platform::JsonValue::FromString("0.23.1"));
    document.AddMember("SavegameVersion", Platform::JsonValue::FromInt(round));
    std::string state = R"({"Money":")" + std::to_string(round) + R"(","Cells":[)";
    // Each entry is 41 bytes, so the text passes StateBytes by at most 40 bytes before the end is
    // added.
    while (state.size() < StateBytes) {
        state += R"({"Id":12345,"Hits":987654321,"Level":42},)";
    }
    // The empty object follows the last entry's comma, which keeps the array valid JSON.
    state += "{}]}";
    document.AddMember("SerializedDefaultGameState", Platform::JsonValue::FromString(state));
    return document.Write();
}

// A player's write and read of its save, every period from its start until the end.
net::awaitable<void> Play(Connection& connection, Clock::time_point start, Clock::time_point end, Latencies& latencies,
                          Clock::duration period = Period) {
    net::steady_timer timer(co_await net::this_coro::executor);
    const std::string route = "/v1/documents/progress/" + connection.userId;
    int round = 0;
    // The times are counted from the start, not from the last answer, so a slow answer doesn't
    // reduce the number of rounds: a timer already in the past fires at once and the player
    // catches up. With a 60 s load and a 2 s period, a player that keeps its connection makes 30
    // rounds, or 60 requests.
    for (Clock::time_point next = start; next < end; next += period) {
        timer.expires_at(next);
        co_await timer.async_wait(net::use_awaitable);
        // Both requests are built before the clock starts, so making the document isn't part of
        // the latency.
        const auto requests = {
            MakeRequest(http::verb::put, route, SaveDocument(connection.userId, ++round), connection.token),
            MakeRequest(http::verb::get, route, "", connection.token)};
        for (const auto& request : requests) {
            ++latencies.asked;
            try {
                const auto began = Clock::now();
                const auto answer = co_await Exchange(connection, request);
                // Recorded whatever the status, so error answers count in the percentiles too; a
                // request that throws adds no sample.
                latencies.Add(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                if (answer.result_int() == 200) {
                    ++latencies.answered;
                }
            } catch (const std::exception&) {
                // A broken connection ends this player for the rest of the phase. The request
                // already counted as asked shows up as unanswered; the later rounds are not
                // counted at all.
                co_return;
            }
        }
    }
}

// A byte a second of a request that never ends; when the server ends the connection, a new one.
net::awaitable<void> Drip(int k, int port, Clock::time_point end, std::atomic<int>& restarts) {
    // The header alone is 85 bytes, so at a byte a second it isn't even complete within the
    // default 60 s. Longer loads go on into the body.
    const std::string request = "PUT /v1/documents/progress/slow HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                                "100000\r\n\r\n" +
                                std::string(100'000, 'x');
    net::steady_timer timer(co_await net::this_coro::executor);
    while (Clock::now() < end) {
        try {
            tcp::socket socket(co_await net::this_coro::executor);
            socket.open(tcp::v4());
            socket.bind(SourceOf(k));
            co_await socket.async_connect({net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
                                          net::use_awaitable);
            for (std::size_t at = 0; at < request.size() && Clock::now() < end; ++at) {
                co_await net::async_write(socket, net::buffer(&request[at], 1), net::use_awaitable);
                timer.expires_after(std::chrono::seconds(1));
                co_await timer.async_wait(net::use_awaitable);
            }
        } catch (const std::exception&) {
            // Reached when a connect or a write fails. A connection the server has ended is
            // noticed only at a later write, as nothing is read here. Reaching the end of the load
            // is not counted.
            ++restarts;
        }
        // A short pause, so that a server refusing connections isn't met with a tight loop.
        timer.expires_after(std::chrono::milliseconds(100));
        co_await timer.async_wait(net::use_awaitable);
    }
}

// Runs coroutines made by make(i) for i in [0, count), at most ConnectAtOnce at a time, and waits for them.
template <class Make> void RunBatched(net::io_context& io, int count, Make make) {
    // Blocks the calling thread, so it must not be called from a thread that runs the io_context.
    // For the 9,999 connections of the crowd it makes 50 batches, the last of 199.
    for (int first = 0; first < count; first += ConnectAtOnce) {
        const int batch = std::min(ConnectAtOnce, count - first);
        std::atomic<int> left = batch;
        for (int i = first; i < first + batch; ++i) {
            // The references to make and left are sound because the loop below waits for the whole
            // batch. The completion handler also runs when a coroutine throws; the exception is
            // dropped, since the coroutines count their own failures.
            net::co_spawn(
                io, [&make, i]() { return make(i); }, [&left](std::exception_ptr) { --left; });
        }
        while (left > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

void BM_ConnectedPlayers(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    const int serverCount = static_cast<int>(state.range(1));
    const bool slow = state.range(2) != 0;
    RaiseOpenFilesLimit();
    // Set in this process's environment before the servers start, replacing any value already
    // there.
    setenv("VELMORA_BACKEND_SIGNING_KEY", "connected-players-signing-key-0123456789", 1);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-connected-players-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);

    // Declared before the servers, so on an early return the servers are destroyed first and the
    // database they use after them.
    std::unique_ptr<Server::PostgresCluster> cluster;
    // Nine in ten connections send nothing after their opening call, so the servers must not end
    // them for being idle during the load.
    std::vector<std::string> options{"--idle-timeout", "600"};
    if (postgres) {
        cluster = std::make_unique<Server::PostgresCluster>();
        if (!cluster->Started()) {
            state.SkipWithError(cluster->Error().c_str());
            return;
        }
        options.insert(options.end(), {"--database", cluster->Url()});
    }
    std::vector<std::unique_ptr<Server::BackendProcess>> servers;
    for (int s = 0; s < serverCount; ++s) {
        servers.push_back(std::make_unique<Server::BackendProcess>(folder / ("server-" + std::to_string(s)), options));
        if (!servers.back()->Started()) {
            state.SkipWithError(servers.back()->Error().c_str());
            return;
        }
    }

    net::io_context io;
    // Keeps run() from returning while nothing is pending, as between two batches; otherwise the
    // client threads would end early.
    auto work = net::make_work_guard(io);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < ClientThreads; ++t) {
        threads.emplace_back([&io] { io.run(); });
    }
    // Sized once and never resized, because the coroutines hold references to its elements.
    // Declared after the io_context, so the streams are destroyed before it.
    std::vector<Connection> connections(OpenConnections);
    std::atomic<int> failures = 0;
    // Deals the connections out in turn: with two servers, even numbers go to the first and odd
    // ones to the second.
    const auto portOf = [&](int k) { return servers[static_cast<std::size_t>(k % serverCount)]->Port(); };

    for (auto _ : state) {
        // The quiet baseline: one player alone on the first server.
        RunBatched(io, 1, [&](int k) { return Open(connections[0], k, portOf(0), failures); });
        RunBatched(io, 1, [&](int) { return SignIn(connections[0], 0, failures); });
        Latencies quiet;
        const auto quietStart = Clock::now();
        RunBatched(io, 1, [&](int) {
            return Play(connections[0], quietStart, quietStart + QuietPace * QuietRounds, quiet, QuietPace);
        });
        // Taken after the quiet phase, so memory the servers needed to warm up isn't charged to
        // the crowd. Only the server processes are measured, not the database's.
        std::vector<long> before;
        for (const auto& server : servers) {
            before.push_back(ResidentKiB(server->Pid()));
        }

        // The crowd connects; the first Players of them sign in.
        RunBatched(io, OpenConnections - 1,
                   [&](int i) { return Open(connections[i + 1], i + 1, portOf(i + 1), failures); });
        // Measured before the sign-ins and the load, so this growth comes from open connections
        // that have each made one small call.
        long grown = 0;
        for (std::size_t s = 0; s < servers.size(); ++s) {
            grown += ResidentKiB(servers[s]->Pid()) - before[s];
        }
        // Player 0 signed in for the quiet phase already, so this covers players 1 to 999.
        RunBatched(io, Players - 1, [&](int i) { return SignIn(connections[i + 1], i + 1, failures); });

        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(LoadSeconds());
        std::atomic<int> restarts = 0;
        std::atomic<int> dripping = 0;
        if (slow) {
            for (int d = 0; d < SlowConnections; ++d) {
                // Numbers from 10,000 on, so the slow connections' addresses don't overlap the
                // crowd's.
                const int k = OpenConnections + d;
                ++dripping;
                net::co_spawn(
                    io, [=, &restarts] { return Drip(k, portOf(k), end, restarts); },
                    [&dripping](std::exception_ptr) { --dripping; });
            }
        }
        Latencies load;
        // Set to the full count before any player starts, so the waiting loop can't see zero too
        // early.
        std::atomic<int> playing = Players;
        for (int p = 0; p < Players; ++p) {
            // Spread over the period, as players who came at different times are.
            const auto first = start + std::chrono::duration_cast<Clock::duration>(Period * p / Players);
            net::co_spawn(
                io, [&, p, first] { return Play(connections[static_cast<std::size_t>(p)], first, end, load); },
                [&playing](std::exception_ptr) { --playing; });
        }
        // The coroutines refer to local variables of this iteration, so it may not end before the
        // last of them has.
        while (playing > 0 || dripping > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        long grownEnd = 0;
        for (std::size_t s = 0; s < servers.size(); ++s) {
            grownEnd += ResidentKiB(servers[s]->Pid()) - before[s];
        }

        const double quietP99 = quiet.At(0.99);
        const double p99 = load.At(0.99);
        state.counters["requests"] = static_cast<double>(load.asked.load());
        state.counters["unanswered"] = static_cast<double>(load.asked.load() - load.answered.load());
        state.counters["setup_failures"] = failures.load();
        state.counters["p50_ms"] = load.At(0.50);
        state.counters["p99_ms"] = p99;
        state.counters["max_ms"] = load.At(1.0);
        state.counters["quiet_p99_ms"] = quietP99;
        // With no quiet sample the percentile is 0, and the ratio is reported as 0 rather than
        // divided by it.
        state.counters["p99_vs_quiet"] = quietP99 > 0.0 ? p99 / quietP99 : 0.0;
        state.counters["kib_per_connection"] = static_cast<double>(grown) / OpenConnections;
        state.counters["kib_per_connection_end"] =
            static_cast<double>(grownEnd) / (OpenConnections + (slow ? SlowConnections : 0));
        state.counters["slow_reconnects"] = restarts.load();
    }
    for (Connection& connection : connections) {
        if (connection.stream) {
            beast::error_code ignored;
            connection.stream->socket().close(ignored);
        }
    }
    // All the coroutines have finished by now, so stopping the io_context cuts no work short, and
    // the threads can be joined.
    work.reset();
    io.stop();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The servers go before the database they are connected to, and the folder last, when no
    // server is using it.
    servers.clear();
    cluster.reset();
    std::filesystem::remove_all(folder);
}
// SQLite runs with one server only, as each server has a folder of its own and two would not share
// their data. One iteration is a whole load of a minute by default. Real time is used because the
// work happens in other threads and processes.
BENCHMARK(BM_ConnectedPlayers)
    ->ArgNames({"postgres", "servers", "slow"})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 2, 0})
    ->Args({1, 2, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
