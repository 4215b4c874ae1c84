// The cost of an idle headless frame, and the promise that a steady frame allocates nothing:
// idle components, and the GUI with the debug console laid out over them, switched on and off.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"
#include "framework/diag/Debugger.h"

namespace {

class Idle : public engine::Component {
    WRT_COMPONENT(Idle)
protected:
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
};

void MeasureSteadyFrames(benchmark::State& state, engine::Engine& engine) {
    engine.RunFrames(10);  // Start calls and first-use growth happen here

    const std::size_t before = bench::allocationCount.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.RunFrame();
        ++frames;
    }
    const std::size_t allocations = bench::allocationCount.load() - before;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    if (allocations != 0) {
        state.SkipWithError("a steady headless frame allocated memory");
    }
}

void BM_HeadlessFrameWithIdleComponents(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine({.simulatedClock = true});
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 10; ++i) {
        engine::GameObject* object = engine::GameObject::Create("Idle");
        for (int c = 0; c < 10; ++c) {
            object->AddComponent<Idle>();
        }
    }
    MeasureSteadyFrames(state, engine);
}
BENCHMARK(BM_HeadlessFrameWithIdleComponents)->Arg(1000);

// Argument 1: the console is on, collapsed, counting frames; 0: it is there and switched off.
void BM_HeadlessFrameWithTheConsole(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine({.simulatedClock = true});
    engine::GuiSystem gui(engine);
    auto* console =
        engine::GameObject::Create("Debugger")->AddComponent<Brix_Framework::Debugger>();
    engine.RunFrame();
    console->AllowDebugging = state.range(0) == 1;
    MeasureSteadyFrames(state, engine);
}
BENCHMARK(BM_HeadlessFrameWithTheConsole)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
