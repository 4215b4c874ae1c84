// A frame of a level-sized scene: 12 rings of 30 spheres sharing one material (with their rigid
// bodies in a walled tank) and a page canvas of 40 graphics, stepped and drawn by the render
// system. Steady frames must allocate nothing on the headless backend; the same frame through
// OpenGL runs when there is a display (xvfb-run -a bench/bench_render).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BenchPage.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

constexpr int kRings = 12;
constexpr int kSpheres = 30;
constexpr int kImages = 30;
constexpr int kTexts = 10;
constexpr float kThickness = 0.4f;
constexpr float kMid = 0.8f;

Vector3 RingPosition(int i) {
    return {-3.0f + 2.0f * static_cast<float>(i % 4), 4.5f - 2.2f * static_cast<float>(i / 4), 0};
}

void AddWall(const Vector3& position, const Vector3& size) {
    GameObject* wall = GameObject::Create("wall");
    wall->GetTransform()->SetPosition(position);
    wall->AddComponent<BoxCollider>()->SetSize(size);
}

void AddRing(int index, const std::shared_ptr<Material>& material) {
    GameObject* ring = GameObject::Create("Ring");
    ring->GetTransform()->SetPosition(RingPosition(index));
    for (int s = 0; s < kSpheres; ++s) {
        GameObject* sphere = CreatePrimitive(PrimitiveType::Sphere);
        AddPrimitiveCollider(*sphere, PrimitiveType::Sphere);
        sphere->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        sphere->GetTransform()->SetParent(ring->GetTransform(), false);
        sphere->GetTransform()->SetLocalScale({kThickness, kThickness, kThickness});
        const float angle = 12.0f * static_cast<float>(s) * math::kDeg2Rad;
        sphere->GetTransform()->SetLocalPosition(
            {kMid * std::sin(angle), kMid * std::cos(angle), 0});
    }
    ring->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezePositionZ);
    ring->GetTransform()->SetEulerAngles(
        {65.0f + 7.0f * static_cast<float>(index), 29.0f * static_cast<float>(index), 0});
}

void AddPage() {
    RectTransform* rootRect = bench::AddPageCanvas();
    for (int i = 0; i < kImages + kTexts; ++i) {
        GameObject* element =
            bench::AddGridElement(i < kImages ? "image" : "label", rootRect, i)->GetGameObject();
        if (i < kImages) {
            element->AddComponent<Image>();
        } else {
            element->AddComponent<Text>()->SetText("<b>Level</b> " + std::to_string(i) + " 关卡");
        }
    }
}

// The level, its physics and its page, drawn by `backend`.
struct Level {
    explicit Level(std::unique_ptr<RenderBackend> backend)
        : renders(std::make_unique<RenderSystem>(engine, std::move(backend))) {
        physics.SetGravity({0, -1.0f, 0});
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->GetTransform()->SetPosition({0, 0, -10});
        AddWall({-4.5f, 0, 0}, {1, 14, 4});
        AddWall({4.5f, 0, 0}, {1, 14, 4});
        AddWall({0, -6.5f, 0}, {10, 1, 4});
        AddWall({0, 6.5f, 0}, {10, 1, 4});
        auto material = std::make_shared<Material>(*DefaultMaterial());
        material->SetName("Ring");
        material->SetEnableInstancing(true);
        for (int i = 0; i < kRings; ++i) {
            AddRing(i, material);
        }
        AddPage();
        engine.RunFrames(10);  // Start calls, first layouts and glyphs, buffer growth
    }
    Engine engine{EngineOptions{.simulatedClock = true}};
    std::unique_ptr<PlatformSystem> platform =
        PlatformSystem::Create(engine, PlatformOptions::Headless());
    PhysicsWorld physics{engine};
    std::unique_ptr<RenderSystem> renders;
};

void MeasureFrames(benchmark::State& state, Level& level, bool allocationFree) {
    const std::size_t before = bench::allocationCount.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        level.engine.RunFrame();
        ++frames;
    }
    const std::size_t allocations = bench::allocationCount.load() - before;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(level.renders->LastFrameDraws().size()));
    if (allocationFree && allocations != 0) {
        state.SkipWithError("a steady frame of the level allocated memory");
    }
}

void BM_LevelFrameHeadless(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Level level(std::make_unique<NullRenderer>());
    MeasureFrames(state, level, true);
}
BENCHMARK(BM_LevelFrameHeadless)->Unit(benchmark::kMicrosecond);

// The driver's own allocations are not ours to promise away; they are reported, not failed.
void BM_LevelFrameOpenGl(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    {
        std::unique_ptr<Window> window =
            Window::Open(WindowOptions{.size = {540, 960}, .vsync = false});
        std::unique_ptr<GlRenderer> backend = window ? GlRenderer::Create() : nullptr;
        if (!backend) {
            state.SkipWithError("no OpenGL 3.3 context");
        } else {
            Level level(std::move(backend));
            level.renders->SetPresenter([&window] { window->SwapBuffers(); });
            MeasureFrames(state, level, false);
        }
    }
    SDL_Quit();
}
BENCHMARK(BM_LevelFrameOpenGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
