#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/CurrentSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"

namespace engine {

struct EngineOptions {
    // Simulated time: each frame advances the clock by `frameStep`, as fast as the machine allows.
    bool simulatedClock = false;
    double frameStep = 1.0 / 60.0;
    std::uint64_t seed = 0;
    float fixedDeltaTime = 0.02f;
    // A real frame longer than this counts as this long (a stall must not explode the physics).
    float maximumDeltaTime = 1.0f / 3.0f;
    // When set, the run's time comes from this clock instead (a replay's recorded readings).
    std::shared_ptr<Clock> clock = nullptr;
};

// Owns the live scene and the frame loop. One engine runs at a time; `Current()` reaches it.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return CurrentSystem<Engine>::Get(); }

    Scene& GetScene() { return *scene_; }
    Clock& GetClock() { return *clock_; }
    const EngineOptions& Options() const { return options_; }
    MainThreadQueue& MainThread() { return mainThread_; }

    // One whole frame in the documented order.
    void RunFrame();
    void RunFrames(std::int64_t count);
    // Frames until `seconds` of clock time have passed or a quit was requested.
    void RunForSeconds(double seconds);
    // Frames until `done` returns true, a quit is requested or `maxFrames` frames ran;
    // returns whether `done` became true.
    bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Focus lost or regained: components hear OnApplicationPause at the next frame's events.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }

private:
    // Systems join and leave by themselves (FrameSystem); the engine does not own them.
    friend class FrameSystem;
    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    // `system` does nothing at `phase`: it leaves that phase once the phase's pass is over.
    void PassOver(FrameSystem* system, FramePhase phase);
    // Calls `call` on each system taking part in `phase`, in the order they joined.
    template <class Call>
    void RunPhase(FramePhase phase, Call call);

    void AdvanceTime();
    void RunFixedSteps();

    EngineOptions options_;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<Scene> scene_;
    // Takes `system` out of `phase`, if it takes part there.
    void LeavePhase(FrameSystem* system, std::size_t phase);

    // The systems taking part in each phase, in the order they joined, phase after phase in one
    // block: phase p's are systems_[phaseStart_[p]] up to systems_[phaseStart_[p + 1]]. A frame
    // then reads one short list rather than one list for each phase.
    std::vector<FrameSystem*> systems_;
    std::array<std::size_t, kFramePhaseCount + 1> phaseStart_{};
    // Those found to do nothing at a phase during its pass, to leave it after the pass.
    std::vector<std::pair<FrameSystem*, FramePhase>> passedOver_;
    MainThreadQueue mainThread_;
    double lastClock_ = 0;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool pauseChangePending_ = false;
    CurrentSystem<Engine> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
