// velmora-backend under load: many simulated players, each writing its cloud save (a late-game save as the cloud
// document holds it) and reading it back, over HTTP on loopback from several client threads against one server over
// SQLite. The baseline, in the same run, is the same writes and reads on the SQLite storage alone, from as many
// threads. Each run reports latency percentiles and requests per second; the HTTP run also reports them as ratios
// to the baseline's (http_p50_vs_sqlite and the like). Every run is made twice: with the commits the backend makes
// (synced at each commit, argument 1) and with the deferred commits of earlier versions (argument 0), whose figures
// the synced runs also report theirs against (p50_vs_deferred and the like). Only loopback traffic; the runs are
// bounded by their time.
#include "../tests/Game/Persistence/LateGameState.h"
#include "AppController.h"
#include "Backend/BackendService.h"
#include "Backend/HttpServer.h"
#include "Backend/SqliteStorage.h"
#include "Game/Persistence/CloudProgressDocument.h"
#include "Platform/Backend/BackendRequest.h"
#include "Platform/Backend/HttpBackendTransport.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Players = 64;
constexpr int ClientThreads = 8;

struct Figures {
    double p50 = 0.0;
    double p90 = 0.0;
    double p99 = 0.0;
    double perSecond = 0.0;
};

// Percentiles of one thread's latencies, in milliseconds.
Figures Summarise(std::vector<double> latencies, double seconds) {
    Figures figures;
    if (latencies.empty()) {
        return figures;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    figures.p50 = at(0.50);
    figures.p90 = at(0.90);
    figures.p99 = at(0.99);
    figures.perSecond = static_cast<double>(latencies.size()) / seconds;
    return figures;
}

// Averages of the threads' figures; the rate is their sum.
class Collector {
public:
    void Add(const Figures& f) {
        const std::lock_guard lock(mutex_);
        sum_.p50 += f.p50;
        sum_.p90 += f.p90;
        sum_.p99 += f.p99;
        sum_.perSecond += f.perSecond;
        ++count_;
    }
    Figures Result() {
        const std::lock_guard lock(mutex_);
        Figures f = sum_;
        if (count_ > 0) {
            f.p50 /= count_;
            f.p90 /= count_;
            f.p99 /= count_;
        }
        return f;
    }
    void Reset() {
        const std::lock_guard lock(mutex_);
        sum_ = {};
        count_ = 0;
    }

private:
    std::mutex mutex_;
    Figures sum_;
    int count_ = 0;
};

// The backend of the run: a folder, the storage, the service and the HTTP server on a free loopback port, and the
// signed-in players with their late-game cloud documents.
class LoadBackend {
public:
    explicit LoadBackend(Backend::SqliteStorage::Commits commits) {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        folder_ = std::filesystem::temp_directory_path() / ("velmora-backend-load-" + std::to_string(getpid()) + "-" +
                                                            std::to_string(static_cast<int>(commits)));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Storage = std::make_unique<Backend::SqliteStorage>(folder_ / Backend::SqliteStorage::FileName, commits);
        Backend::BackendOptions options;
        options.SigningKey = "bench-signing-key-0123456789abcdefghij";
        // The figure is the server's capacity: no caller is held back by the per-user rate.
        options.RequestsPerSecond = 1e9;
        options.RequestBurst = 1e9;
        options.Log = [](std::string_view) {};
        Service = std::make_unique<Backend::BackendService>(*Storage, options);
        Server = std::make_unique<Backend::HttpServer>(*Service);
        Port = Server->Bind("127.0.0.1", 0);
        serving_ = std::thread([this] { Server->Run(); });
        while (!Ready()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        MakePlayers();
    }
    ~LoadBackend() {
        Server->Stop();
        serving_.join();
        Server.reset();
        Service.reset();
        Storage.reset();
        std::filesystem::remove_all(folder_);
        Platform::Log::SetSinkForTests(nullptr);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port); }

    struct Player {
        std::string userId;
        std::string token;
        std::string document;
    };

    std::unique_ptr<Backend::SqliteStorage> Storage;
    std::unique_ptr<Backend::BackendService> Service;
    std::unique_ptr<Backend::HttpServer> Server;
    int Port = 0;
    std::vector<Player> PlayersList;

private:
    bool Ready() {
        auto transport = Platform::Backend::HttpBackendTransport::Create(Url());
        return transport != nullptr &&
               transport->Send({"POST", "/v1/functions/getServerTimeJson", "{}", "", "", ""}).Status == 200;
    }
    void MakePlayers() {
        AppController root;
        auto progress = PersistenceTesting::LateGameProgress();
        progress->SerializeStates();
        auto transport = Platform::Backend::HttpBackendTransport::Create(Url());
        for (int i = 0; i < Players; ++i) {
            const auto answer = transport->Send(
                {"POST", "/v1/auth/signIn", R"({"credential":"load-player-)" + std::to_string(i) + "\"}", "", "", ""});
            const auto body = Platform::JsonValue::Parse(answer.Body).value();
            Player player{*body.Find("uid")->AsString(), *body.Find("idToken")->AsString(), {}};
            progress->CloudUserId = player.userId;
            player.document = Game::Persistence::CloudProgressDocument::Write(*progress);
            PlayersList.push_back(std::move(player));
        }
    }

    std::filesystem::path folder_;
    std::thread serving_;
};

// The run's commits: argument 1 the backend's own (synced), 0 the deferred ones of earlier versions.
Backend::SqliteStorage::Commits CommitsOf(const benchmark::State& state) {
    return state.range(0) == 1 ? Backend::SqliteStorage::Commits::Durable : Backend::SqliteStorage::Commits::Deferred;
}

std::size_t KindOf(const benchmark::State& state) {
    return state.range(0) == 1 ? 1 : 0;
}

LoadBackend& Load(Backend::SqliteStorage::Commits commits) {
    static LoadBackend durable(Backend::SqliteStorage::Commits::Durable);
    static LoadBackend deferred(Backend::SqliteStorage::Commits::Deferred);
    return commits == Backend::SqliteStorage::Commits::Durable ? durable : deferred;
}

// Per kind of commits (the argument).
Collector sqliteFigures[2];
Collector httpFigures[2];
Figures sqliteBaseline[2];

// The synced run's figures as ratios to the deferred run's, when that ran first.
void CompareToDeferred(benchmark::State& state, const Figures& figures, Collector& deferred) {
    const Figures former = deferred.Result();
    if (state.range(0) != 1 || former.p50 <= 0.0 || former.perSecond <= 0.0) {
        return;
    }
    state.counters["p50_vs_deferred"] = benchmark::Counter(figures.p50 / former.p50, benchmark::Counter::kAvgThreads);
    state.counters["p99_vs_deferred"] = benchmark::Counter(figures.p99 / former.p99, benchmark::Counter::kAvgThreads);
    state.counters["rate_vs_deferred"] =
        benchmark::Counter(figures.perSecond / (former.perSecond / ClientThreads), benchmark::Counter::kAvgThreads);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const Figures& f) {
    state.counters["p50_ms"] = benchmark::Counter(f.p50, benchmark::Counter::kAvgThreads);
    state.counters["p90_ms"] = benchmark::Counter(f.p90, benchmark::Counter::kAvgThreads);
    state.counters["p99_ms"] = benchmark::Counter(f.p99, benchmark::Counter::kAvgThreads);
    state.counters["requests_per_s"] = benchmark::Counter(f.perSecond);
}

// The baseline: each thread writes and reads its players' documents on the storage itself.
void BM_SqliteAloneWriteRead(benchmark::State& state) {
    LoadBackend& backend = Load(CommitsOf(state));
    Collector& collected = sqliteFigures[KindOf(state)];
    if (state.thread_index() == 0) {
        collected.Reset();
    }
    std::vector<double> latencies;
    std::size_t next = static_cast<std::size_t>(state.thread_index());
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const LoadBackend::Player& player = backend.PlayersList[next % backend.PlayersList.size()];
        next += ClientThreads;
        const std::string path = "progress/" + player.userId;
        auto start = std::chrono::steady_clock::now();
        backend.Storage->PutDocument(path, player.userId, player.document, std::nullopt, 1);
        latencies.push_back(MillisecondsSince(start));
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(backend.Storage->GetDocument(path));
        latencies.push_back(MillisecondsSince(start));
    }
    const Figures figures = Summarise(latencies, MillisecondsSince(began) / 1000.0);
    collected.Add(figures);
    Report(state, figures);
    CompareToDeferred(state, figures, sqliteFigures[0]);
    if (state.thread_index() == 0) {
        state.counters["document_bytes"] = static_cast<double>(backend.PlayersList[0].document.size());
    }
}
BENCHMARK(BM_SqliteAloneWriteRead)
    ->Arg(0)
    ->Arg(1)
    ->Threads(ClientThreads)
    ->MinTime(3.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same over HTTP: every thread a client of its own on a kept-alive connection, taking turns among its players.
void BM_HttpWriteRead(benchmark::State& state) {
    LoadBackend& backend = Load(CommitsOf(state));
    Collector& collected = httpFigures[KindOf(state)];
    Figures& baseline = sqliteBaseline[KindOf(state)];
    if (state.thread_index() == 0) {
        collected.Reset();
        baseline = sqliteFigures[KindOf(state)].Result();
    }
    auto transport = Platform::Backend::HttpBackendTransport::Create(backend.Url());
    std::vector<double> latencies;
    std::size_t next = static_cast<std::size_t>(state.thread_index());
    int64_t failures = 0;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const LoadBackend::Player& player = backend.PlayersList[next % backend.PlayersList.size()];
        next += ClientThreads;
        const std::string route = "/v1/documents/progress/" + player.userId;
        auto start = std::chrono::steady_clock::now();
        failures += transport->Send({"PUT", route, player.document, player.token, "", ""}).Status == 200 ? 0 : 1;
        latencies.push_back(MillisecondsSince(start));
        start = std::chrono::steady_clock::now();
        failures += transport->Send({"GET", route, "", player.token, "", ""}).Status == 200 ? 0 : 1;
        latencies.push_back(MillisecondsSince(start));
    }
    const Figures figures = Summarise(latencies, MillisecondsSince(began) / 1000.0);
    collected.Add(figures);
    Report(state, figures);
    CompareToDeferred(state, figures, httpFigures[0]);
    state.counters["failures"] = benchmark::Counter(static_cast<double>(failures));
    // Ratios to the baseline of this run: how much the HTTP layer, the checks and the token cost.
    if (baseline.p50 > 0.0 && baseline.perSecond > 0.0) {
        state.counters["http_p50_vs_sqlite"] =
            benchmark::Counter(figures.p50 / baseline.p50, benchmark::Counter::kAvgThreads);
        state.counters["http_p99_vs_sqlite"] =
            benchmark::Counter(figures.p99 / baseline.p99, benchmark::Counter::kAvgThreads);
        state.counters["http_rate_vs_sqlite"] = benchmark::Counter(
            figures.perSecond / (baseline.perSecond / ClientThreads), benchmark::Counter::kAvgThreads);
    }
}
BENCHMARK(BM_HttpWriteRead)
    ->Arg(0)
    ->Arg(1)
    ->Threads(ClientThreads)
    ->MinTime(3.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
