// What a headless game frame costs beyond its physics step, on the busiest level: frames as every
// headless run has them, not collected for drawing since nothing will be drawn, against frames
// drawn on the null backend, recording what they draw (as tests of the render system ask for). The
// two kinds take turns in one level (kTurns stretches of kFramesPerTurn frames each), under the
// swinging tilt of the game benchmarks, so both meet the same moments of the game and of the
// machine. Reports each kind's frame over its own physics step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "PlayedLevel.h"
#include "RatioReporter.h"

namespace {

constexpr int kLevel = 22;
constexpr int kWarmUpFrames = 30;
constexpr int kTurns = 40;
constexpr int kFramesPerTurn = 50;
constexpr double kFrameOverStepTarget = 1.1;

using Clock = std::chrono::steady_clock;

struct Kind {
    Clock::duration frames{};
    Clock::duration physics{};
    long count = 0;

    double FrameOverStep() const {
        return physics.count() > 0
                   ? static_cast<double>(frames.count()) / static_cast<double>(physics.count())
                   : 0;
    }
    double FrameMicroseconds() const {
        return count > 0 ? std::chrono::duration<double, std::micro>(frames).count() /
                               static_cast<double>(count)
                         : 0;
    }
};

void PlayTurn(bench::PlayedLevel& level, Kind& kind) {
    const Clock::duration physicsBefore = level.PhysicsTime();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFramesPerTurn; ++frame) {
        level.Frame();
    }
    kind.frames += Clock::now() - start;
    kind.physics += level.PhysicsTime() - physicsBefore;
    kind.count += kFramesPerTurn;
}

Kind recorded;
Kind undrawn;

void BM_HeadlessFramesRecordedAndUndrawn(benchmark::State& state) {
    bench::PlayedLevel level(kLevel, RunMode::Headless);
    if (!level.Ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    // The warm-up is drawn: the first drawn frame loads the fonts and lays out every text once,
    // which belongs to starting up, not to what a drawn frame costs.
    level.SetDrawing(true);
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        level.Frame();
    }
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            level.SetDrawing(true);
            PlayTurn(level, recorded);
            level.SetDrawing(false);
            PlayTurn(level, undrawn);
        }
    }
    state.counters["recorded_frame_us"] = recorded.FrameMicroseconds();
    state.counters["undrawn_frame_us"] = undrawn.FrameMicroseconds();
}
BENCHMARK(BM_HeadlessFramesRecordedAndUndrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::string name =
        "level " + std::to_string(kLevel) + ": headless game frame / its physics step";
    bench::RatioReporter::PrintRatio(name + ", draws recorded on the null backend",
                                     recorded.FrameOverStep(), kFrameOverStepTarget);
    bench::RatioReporter::PrintRatio(name + ", not drawn (every headless run)",
                                     undrawn.FrameOverStep(), kFrameOverStepTarget);
    benchmark::Shutdown();
    return 0;
}
