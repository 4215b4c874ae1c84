#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double gameTime = 0;
    double realTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    float frameDeltaTime = 0;
};
}  // namespace detail
using detail::TimeState;

// Frame time as game code reads it. The engine's frame loop is the only writer.
class Time {
public:
    static float DeltaTime() { return state_.deltaTime; }
    static float UnscaledDeltaTime() { return state_.unscaledDeltaTime; }
    // Scaled game time since start; stands still while the time scale is 0.
    static float GameTime() { return static_cast<float>(state_.gameTime); }
    // GameTime() as the frame under way began, for any thread: the engine publishes it at the
    // start of every frame. On the main thread it reads the same as GameTime().
    static float GameTimeFromAnyThread() {
        return static_cast<float>(publishedGameTime_.load(std::memory_order_acquire));
    }
    static float UnscaledTime() { return static_cast<float>(state_.realTime); }
    static float RealtimeSinceStartup() { return static_cast<float>(state_.realTime); }
    static float TimeScale() { return state_.timeScale; }
    static void SetTimeScale(float scale) { state_.timeScale = scale < 0 ? 0 : scale; }
    static float FixedDeltaTime() { return state_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float step) { state_.fixedDeltaTime = step; }
    static std::int64_t FrameCount() { return state_.frameCount; }
    // Inside FixedUpdate and the physics step, DeltaTime() reads the fixed step.
    static bool InFixedStep() { return state_.inFixedStep; }

private:
    friend class Engine;
    friend class TimeTestAccess;

    using State = TimeState;
    static inline State state_;
    static inline std::atomic<double> publishedGameTime_{0};
};

}  // namespace engine
