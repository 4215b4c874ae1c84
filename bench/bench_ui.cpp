// A UI frame of a busy page: 40 graphics (images and labels), 10 buttons and 50 running tweens.
// Steady frames must allocate nothing, and only the graphics the tweens fade are rebuilt.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchPage.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiStats.h"

namespace {

using namespace engine;

constexpr int kImages = 30;
constexpr int kTexts = 10;
constexpr int kButtons = 10;
constexpr int kFades = 20;
constexpr int kScales = 30;
constexpr float kTweenSeconds = 60;  // longer than the measured frames

// The page, the systems and the tweens of one measured run.
struct BusyPage {
    explicit BusyPage(bool withRenderer) {
        Debug::SetEchoToStderr(false);
        platform = PlatformSystem::Create(engine, PlatformOptions::Headless());
        if (withRenderer) {
            renders = std::make_unique<RenderSystem>(engine, std::make_unique<NullRenderer>());
        }
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->GetTransform()->SetPosition({0, 0, -10});
        RectTransform* rootRect = bench::AddPageCanvas(&canvas);

        std::vector<Image*> images;
        for (int i = 0; i < kImages; ++i) {
            images.push_back(bench::AddGridElement("image", rootRect, i)
                                 ->GetGameObject()
                                 ->AddComponent<Image>());
        }
        for (int i = 0; i < kButtons; ++i) {
            images[static_cast<std::size_t>(i)]
                ->GetGameObject()
                ->AddComponent<Button>()
                ->onClick.AddListener([] {});
        }
        for (int i = 0; i < kTexts; ++i) {
            auto* label = bench::AddGridElement("label", rootRect, kImages + i)
                              ->GetGameObject()
                              ->AddComponent<Text>();
            label->SetText("<b>Level</b> " + std::to_string(i + 1) + " 关卡");
        }
        for (int i = 0; i < kFades; ++i) {
            DoFade(images[static_cast<std::size_t>(kButtons + i)], 0.0f, kTweenSeconds);
        }
        for (int i = 0; i < kScales; ++i) {
            DoScale(images[static_cast<std::size_t>(i)]->GetTransform(), 1.5f, kTweenSeconds);
        }
        engine.RunFrames(10);  // first layouts, glyphs and buffer growth
    }
    Engine engine{EngineOptions{.simulatedClock = true}};
    std::unique_ptr<PlatformSystem> platform;
    EventSystem events{engine};
    TweenSystem tweens{engine};
    std::unique_ptr<RenderSystem> renders;
    Canvas* canvas = nullptr;
};

void ReportSteadyFrames(benchmark::State& state, std::size_t allocations, std::uint64_t rebuilds,
                        std::uint64_t layouts, std::int64_t frames) {
    const auto perFrame = [frames](double count) {
        return benchmark::Counter(count / static_cast<double>(frames));
    };
    state.counters["allocations_per_frame"] = perFrame(static_cast<double>(allocations));
    state.counters["mesh_rebuilds_per_frame"] = perFrame(static_cast<double>(rebuilds));
    state.counters["text_layouts_per_frame"] = perFrame(static_cast<double>(layouts));
}

// The engine frame (input, UI events, tweens) and the canvas drawn into a batcher that lives as
// long as the page, as a renderer that keeps its buffers would.
void BM_UiFrameOfABusyPage(benchmark::State& state) {
    BusyPage page(false);
    int batches = 0;
    Batcher2D batcher([&batches](const Batch2D&) { ++batches; });
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        page.engine.RunFrame();
        page.canvas->Draw(batcher);
        batcher.Flush();
    }
    const UiStats start = UiStats::Counters();
    const std::size_t before = bench::allocationCount.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        page.engine.RunFrame();
        page.canvas->Draw(batcher);
        batcher.Flush();
        ++frames;
    }
    const std::size_t allocations = bench::allocationCount.load() - before;
    const UiStats& end = UiStats::Counters();
    ReportSteadyFrames(state, allocations, end.meshRebuilds - start.meshRebuilds,
                       end.textLayouts - start.textLayouts, frames);
    if (allocations != 0) {
        state.SkipWithError("a steady UI frame allocated memory");
    }
    const std::uint64_t rebuilds = end.meshRebuilds - start.meshRebuilds;
    if (rebuilds != static_cast<std::uint64_t>(kFades * frames)) {
        state.SkipWithError("graphics were rebuilt that did not change");
    }
}
BENCHMARK(BM_UiFrameOfABusyPage)->Iterations(2000);

// The same page drawn by the render system's overlay pass, as the game runs it.
void BM_UiFrameThroughTheRenderSystem(benchmark::State& state) {
    BusyPage page(true);
    const UiStats start = UiStats::Counters();
    const std::size_t before = bench::allocationCount.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        page.engine.RunFrame();
        ++frames;
    }
    const UiStats& end = UiStats::Counters();
    ReportSteadyFrames(state, bench::allocationCount.load() - before,
                       end.meshRebuilds - start.meshRebuilds, end.textLayouts - start.textLayouts,
                       frames);
}
BENCHMARK(BM_UiFrameThroughTheRenderSystem)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
