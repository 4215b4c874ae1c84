// One update pass over many live timers against a plain loop calling the same progress handlers.
// The two take turns pass by pass in one run, so that both meet the same moments of a busy
// machine and the ratio holds still from run to run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
using Clock = std::chrono::steady_clock;

constexpr int kTimers = 10000;
constexpr double kTarget = 2;

struct Progress {
    void OnProgress(float value) { last = value; }
    float last = 0;
};

// The reference: what a hand-written loop pays to report the same progress to the same handlers,
// with no registry around it.
class PlainProgressLoop {
public:
    explicit PlainProgressLoop(std::vector<Progress>& progress) {
        for (Progress& p : progress) {
            countdowns_.push_back(
                {engine::Time::RealtimeSinceStartup(), 1e9f, BIND(&p, &Progress::OnProgress)});
        }
    }

    void Pass() const {
        const float now = engine::Time::RealtimeSinceStartup();
        for (const Countdown& countdown : countdowns_) {
            countdown.handler(std::clamp((now - countdown.start) / countdown.duration, 0.0f, 1.0f));
        }
    }

private:
    struct Countdown {
        float start;
        float duration;
        Timer::UpdateHandler handler;
    };
    std::vector<Countdown> countdowns_;
};

double& MeasuredRatio() {
    static double ratio = 0;
    return ratio;
}

void BM_UpdateAllTimerAgainstPlainLoop(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine({.simulatedClock = true});
    std::vector<Progress> timed(kTimers);
    std::vector<std::shared_ptr<Timer>> timers;
    for (Progress& p : timed) {
        timers.push_back(Timer::AddTimer(1e9f));
        timers.back()->OnUpdated(BIND(&p, &Progress::OnProgress));
    }
    std::vector<Progress> looped(kTimers);
    const PlainProgressLoop plain(looped);

    Clock::duration timerTime{};
    Clock::duration plainTime{};
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount.load();
        const Clock::time_point start = Clock::now();
        Timer::UpdateAllTimer();
        const Clock::time_point between = Clock::now();
        allocations += bench::allocationCount.load() - before;
        plain.Pass();
        timerTime += between - start;
        plainTime += Clock::now() - between;
    }
    benchmark::DoNotOptimize(timed.front().last);
    benchmark::DoNotOptimize(looped.front().last);
    const double passes = static_cast<double>(state.iterations());
    const auto microseconds = [passes](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / passes;
    };
    MeasuredRatio() = microseconds(timerTime) / microseconds(plainTime);
    state.counters["timer_pass_us"] = microseconds(timerTime);
    state.counters["plain_loop_us"] = microseconds(plainTime);
    state.counters["allocations_per_pass"] = static_cast<double>(allocations) / passes;
    for (const auto& timer : timers) {
        timer->Stop();
    }
}
BENCHMARK(BM_UpdateAllTimerAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bench::RatioReporter::PrintRatio("timer pass over 10,000 timers / plain handler loop",
                                     MeasuredRatio(), kTarget);
    benchmark::Shutdown();
    return 0;
}
