// Sending a bus message against calling the same handlers directly, and the promise that a
// steady send allocates nothing.

#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "framework/core/MsgDispatcher.h"

namespace {

using BrixMsg::IMsgParam;
using BrixMsg::MsgDispatcher;

class Counter : public BrixMsg::IMsgReceiver {
public:
    void OnMsg(IMsgParam* param) { count += param != nullptr; }
    int count = 0;
};

class Sender : public BrixMsg::IMsgSender {};

constexpr int kFirstMsg = 700000;

struct Handlers {
    explicit Handlers(int count) : counters(static_cast<std::size_t>(count)) {
        for (Counter& counter : counters) {
            callbacks.push_back(BIND(&counter, &Counter::OnMsg));
        }
    }
    std::vector<Counter> counters;
    std::vector<MsgDispatcher::Callback> callbacks;
};

void BM_BusSend(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int msg = kFirstMsg + count;
    Handlers handlers(count);
    for (std::size_t i = 0; i < handlers.counters.size(); ++i) {
        MsgDispatcher::RegisterLogicMsg(&handlers.counters[i], msg, handlers.callbacks[i]);
    }
    Sender sender;
    BrixMsg::MsgParamInt param;

    const std::size_t before = bench::allocationCount.load();
    std::int64_t sends = 0;
    for (auto _ : state) {
        MsgDispatcher::SendLogicMsg(&sender, msg, &param);
        ++sends;
    }
    const std::size_t allocations = bench::allocationCount.load() - before;
    benchmark::DoNotOptimize(handlers.counters.front().count);
    state.counters["allocations_per_send"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(sends));
    if (allocations != 0) {
        state.SkipWithError("a steady send allocated memory");
    }
    for (std::size_t i = 0; i < handlers.counters.size(); ++i) {
        MsgDispatcher::UnRegisterLogicMsg(&handlers.counters[i], msg, handlers.callbacks[i]);
    }
}
BENCHMARK(BM_BusSend)->Arg(1)->Arg(100);

void BM_DirectCalls(benchmark::State& state) {
    Handlers handlers(static_cast<int>(state.range(0)));
    BrixMsg::MsgParamInt param;
    for (auto _ : state) {
        for (auto it = handlers.callbacks.rbegin(); it != handlers.callbacks.rend(); ++it) {
            (*it)(&param);
        }
    }
    benchmark::DoNotOptimize(handlers.counters.front().count);
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(100);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("bus send to 1 handler / direct call", "BM_BusSend/1", "BM_DirectCalls/1",
                        3);
    reporter.PrintRatio("bus send to 100 handlers / direct calls", "BM_BusSend/100",
                        "BM_DirectCalls/100", 3);
    benchmark::Shutdown();
    return 0;
}
