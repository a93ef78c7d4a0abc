// Cost of an event-hub raise, against a plain indirect call measured in the same run, and proof that a raise
// allocates nothing: every global allocation of this program is counted.
#include "EventBus.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

struct Counter {
    double total = 0.0;
    void OnMoney(double money, bool skipAudio) {
        total += skipAudio ? money : -money;
        benchmark::DoNotOptimize(total);
    }
};

void OnMoneyFree(double money, bool skipAudio) {
    static double total = 0.0;
    total += skipAudio ? money : -money;
    benchmark::DoNotOptimize(total);
}

// Fails the benchmark when its loop allocated; reports allocations per iteration either way.
void CheckAllocations(benchmark::State& state, long long before) {
    const long long made = BenchAllocations::count - before;
    state.counters["allocs_per_raise"] = benchmark::Counter(static_cast<double>(made) / state.iterations());
    if (made != 0) {
        state.SkipWithError("the loop allocated");
    }
}

// The baseline: one call through a function pointer the compiler cannot see through.
void IndirectCallBaseline(benchmark::State& state) {
    void (*volatile target)(double, bool) = &OnMoneyFree;
    const long long before = BenchAllocations::count;
    for (auto _ : state) {
        target(1.0, true);
    }
    CheckAllocations(state, before);
}
BENCHMARK(IndirectCallBaseline);

void RaiseWithoutHandler(benchmark::State& state) {
    EventBus::ResetForTests();
    const long long before = BenchAllocations::count;
    for (auto _ : state) {
        EventBus::MoneyChanged(1.0, true);
        benchmark::ClobberMemory();
    }
    CheckAllocations(state, before);
}
BENCHMARK(RaiseWithoutHandler);

void RaiseWithThreeHandlers(benchmark::State& state) {
    EventBus::ResetForTests();
    Counter first, second;
    const long long beforeAdding = BenchAllocations::count;
    EventBus::OnMoneyChanged.Add(&first, &Counter::OnMoney);
    EventBus::OnMoneyChanged.Add(&second, &Counter::OnMoney);
    EventBus::OnMoneyChanged.Add(&OnMoneyFree);
    // Adding builds new lists, so a counter that saw nothing would not be counting.
    if (BenchAllocations::count == beforeAdding) {
        state.SkipWithError("the allocation counter does not count");
        return;
    }
    const long long before = BenchAllocations::count;
    for (auto _ : state) {
        EventBus::MoneyChanged(1.0, true);
    }
    CheckAllocations(state, before);
    EventBus::ResetForTests();
}
BENCHMARK(RaiseWithThreeHandlers);

// Prints the usual table, then every figure as a multiple of the baseline of the same run.
// Prints the usual table, then the median time of each benchmark as a multiple of the baseline's of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                nanoseconds_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto baseline = nanoseconds_.find("IndirectCallBaseline");
        if (baseline == nanoseconds_.end()) {
            return;
        }
        const double baselineNanoseconds = Median(baseline->second);
        std::printf("\nMedians against IndirectCallBaseline (%.2f ns):\n", baselineNanoseconds);
        for (const auto& [name, times] : nanoseconds_) {
            const double median = Median(times);
            std::printf("  %-28s %6.2f ns  %6.2fx\n", name.c_str(), median, median / baselineNanoseconds);
        }
    }

private:
    static double Median(std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    std::map<std::string, std::vector<double>> nanoseconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
