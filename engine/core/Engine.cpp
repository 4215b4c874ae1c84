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
    for (std::size_t phase = 0; phase < kFramePhaseCount; ++phase) {
        const auto first = systems_.begin() + static_cast<std::ptrdiff_t>(phaseStart_[phase]);
        const auto last = systems_.begin() + static_cast<std::ptrdiff_t>(phaseStart_[phase + 1]);
        if (std::find(first, last, system) != last) {
            continue;
        }
        systems_.insert(last, system);
        for (std::size_t later = phase + 1; later <= kFramePhaseCount; ++later) {
            ++phaseStart_[later];
        }
    }
}

void Engine::LeavePhase(FrameSystem* system, std::size_t phase) {
    const auto first = systems_.begin() + static_cast<std::ptrdiff_t>(phaseStart_[phase]);
    const auto last = systems_.begin() + static_cast<std::ptrdiff_t>(phaseStart_[phase + 1]);
    const auto found = std::find(first, last, system);
    if (found == last) {
        return;
    }
    systems_.erase(found);
    for (std::size_t later = phase + 1; later <= kFramePhaseCount; ++later) {
        --phaseStart_[later];
    }
}

void Engine::RemoveSystem(FrameSystem* system) {
    for (std::size_t phase = 0; phase < kFramePhaseCount; ++phase) {
        LeavePhase(system, phase);
    }
    std::erase_if(passedOver_, [system](const auto& passed) { return passed.first == system; });
}

void Engine::PassOver(FrameSystem* system, FramePhase phase) {
    passedOver_.emplace_back(system, phase);
}

template <class Call>
void Engine::RunPhase(FramePhase phase, Call call) {
    const auto index = static_cast<std::size_t>(phase);
    for (std::size_t i = phaseStart_[index]; i < phaseStart_[index + 1]; ++i) {
        call(*systems_[i]);
    }
    for (const auto& [system, from] : passedOver_) {
        LeavePhase(system, static_cast<std::size_t>(from));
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
