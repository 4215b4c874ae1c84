// One update pass over many live timers against a plain loop calling the same progress handlers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "framework/core/Timer.h"

namespace {

using Brix_Framework::Timer;

constexpr int kTimers = 10000;

struct Progress {
    void OnProgress(float value) { last = value; }
    float last = 0;
};

void BM_UpdateAllTimer(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine({.simulatedClock = true});
    std::vector<Progress> progress(kTimers);
    std::vector<std::shared_ptr<Timer>> timers;
    for (Progress& p : progress) {
        timers.push_back(Timer::AddTimer(1e9f));
        timers.back()->OnUpdated(BIND(&p, &Progress::OnProgress));
    }

    const std::size_t before = bench::allocationCount.load();
    std::int64_t passes = 0;
    for (auto _ : state) {
        Timer::UpdateAllTimer();
        ++passes;
    }
    const std::size_t allocations = bench::allocationCount.load() - before;
    benchmark::DoNotOptimize(progress.front().last);
    state.counters["allocations_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(passes));
    for (const auto& timer : timers) {
        timer->Stop();
    }
}
BENCHMARK(BM_UpdateAllTimer);

// The reference: what a hand-written loop pays to report the same progress to the same handlers,
// with no registry around it.
void BM_PlainProgressLoop(benchmark::State& state) {
    struct Countdown {
        float start;
        float duration;
        Timer::UpdateHandler handler;
    };
    engine::Engine engine({.simulatedClock = true});
    std::vector<Progress> progress(kTimers);
    std::vector<Countdown> countdowns;
    for (Progress& p : progress) {
        countdowns.push_back(
            {engine::Time::RealtimeSinceStartup(), 1e9f, BIND(&p, &Progress::OnProgress)});
    }
    for (auto _ : state) {
        const float now = engine::Time::RealtimeSinceStartup();
        for (const Countdown& countdown : countdowns) {
            countdown.handler(std::clamp((now - countdown.start) / countdown.duration, 0.0f, 1.0f));
        }
    }
    benchmark::DoNotOptimize(progress.front().last);
}
BENCHMARK(BM_PlainProgressLoop);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("timer pass over 10,000 timers / plain handler loop", "BM_UpdateAllTimer",
                        "BM_PlainProgressLoop", 2);
    benchmark::Shutdown();
    return 0;
}
