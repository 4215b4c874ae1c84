#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

Engine::Engine(EngineOptions options) : options_(options) {
    if (options_.clock) {
        clock_ = options_.clock;
    } else if (options_.simulatedClock) {
        clock_ = std::make_unique<SimulatedClock>(options_.frameStep);
    } else {
        clock_ = std::make_unique<SteadyClock>();
    }
    Debug::SetMainThread();
    Random::InitState(options_.seed);
    RegisterCoreComponents();
    Time::state_ = Time::State{};
    Time::state_.fixedDeltaTime = options_.fixedDeltaTime;
    Time::publishedGameTime_.store(0, std::memory_order_release);
    scene_ = std::make_unique<Scene>(Scene::Kind::Live, "Main");
    Scene::SetActive(scene_.get());
    lastClock_ = clock_->Now();
}

Engine::~Engine() {
    // Give every component its OnDisable and OnDestroy before the scene goes.
    for (GameObject* root : scene_->RootObjects()) {
        scene_->Destroy(root);
    }
    scene_->CollectDestroyed();
    scene_.reset();
    Engine* next = current_.NextCurrent();
    Scene::SetActive(next ? &next->GetScene() : nullptr);
}

void Engine::AddSystem(FrameSystem* system) {
    for (std::vector<FrameSystem*>& systems : phases_) {
        if (std::find(systems.begin(), systems.end(), system) == systems.end()) {
            systems.push_back(system);
        }
    }
}

void Engine::RemoveSystem(FrameSystem* system) {
    for (std::vector<FrameSystem*>& systems : phases_) {
        std::erase(systems, system);
    }
    std::erase_if(passedOver_, [system](const auto& passed) { return passed.first == system; });
}

void Engine::PassOver(FrameSystem* system, FramePhase phase) {
    passedOver_.emplace_back(system, phase);
}

template <class Call>
void Engine::RunPhase(FramePhase phase, Call call) {
    for (FrameSystem* system : phases_[static_cast<std::size_t>(phase)]) {
        call(*system);
    }
    for (const auto& [system, from] : passedOver_) {
        std::erase(phases_[static_cast<std::size_t>(from)], system);
    }
    passedOver_.clear();
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused_ != paused) {
        paused_ = paused;
        pauseChangePending_ = true;
    }
}

void Engine::AdvanceTime() {
    clock_->BeginFrame();
    const double now = clock_->Now();
    const float elapsed = static_cast<float>(now - lastClock_);
    lastClock_ = now;
    Time::State& time = Time::state_;
    time.unscaledDeltaTime = std::min(elapsed, options_.maximumDeltaTime);
    time.deltaTime = time.unscaledDeltaTime * time.timeScale;
    time.frameDeltaTime = time.deltaTime;
    time.gameTime += time.deltaTime;
    time.realTime = now;
    Time::publishedGameTime_.store(time.gameTime, std::memory_order_release);
}

void Engine::RunFixedSteps() {
    Time::State& time = Time::state_;
    fixedAccumulator_ += time.frameDeltaTime;
    const float step = time.fixedDeltaTime;
    time.inFixedStep = true;
    time.deltaTime = step;
    while (step > 0 && fixedAccumulator_ >= step - 1e-6) {
        fixedAccumulator_ -= step;
        scene_->FixedUpdate();
        RunPhase(FramePhase::FixedStep, [step](FrameSystem& system) { system.FixedStep(step); });
    }
    time.inFixedStep = false;
    time.deltaTime = time.frameDeltaTime;
}

void Engine::RunFrame() {
    Scene::SetActive(scene_.get());
    // 0. Between frames, as far as the game can tell: the clock has not moved yet.
    RunPhase(FramePhase::StartFrame, [](FrameSystem& system) { system.StartFrame(); });
    AdvanceTime();

    // 1. Platform events and work finished by other threads.
    RunPhase(FramePhase::PollEvents, [](FrameSystem& system) { system.PollEvents(); });
    if (pauseChangePending_) {
        pauseChangePending_ = false;
        scene_->BroadcastApplicationPause(paused_);
    }
    mainThread_.RunPending();

    // 2. Fixed steps.
    scene_->RunPendingStarts();
    RunFixedSteps();

    // 3. UI events, Update, coroutines, tweens, LateUpdate.
    RunPhase(FramePhase::DispatchUi, [](FrameSystem& system) { system.DispatchUi(); });
    scene_->RunPendingStarts();
    scene_->Update();
    scene_->Coroutines().ResumeFrameWaits();
    RunPhase(FramePhase::AfterUpdate, [](FrameSystem& system) { system.AfterUpdate(); });
    scene_->LateUpdate();

    // 4. Render.
    RunPhase(FramePhase::Render, [](FrameSystem& system) { system.Render(); });

    // 5. End of frame.
    scene_->Coroutines().ResumeEndOfFrameWaits();
    RunPhase(FramePhase::EndFrame, [](FrameSystem& system) { system.EndFrame(); });
    scene_->CollectDestroyed();
    ++Time::state_.frameCount;
}

void Engine::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count && !quitRequested_; ++i) {
        RunFrame();
    }
}

void Engine::RunForSeconds(double seconds) {
    const double end = clock_->Now() + seconds - 1e-9;
    while (!quitRequested_ && clock_->Now() < end) {
        RunFrame();
    }
}

bool Engine::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames && !quitRequested_; ++i) {
        if (done()) {
            return true;
        }
        RunFrame();
    }
    return done();
}

}  // namespace engine
