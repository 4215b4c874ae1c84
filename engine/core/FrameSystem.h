#pragma once

#include <cstddef>

namespace engine {

class Engine;

// The points of a frame a system can take part in, in frame order.
enum class FramePhase : std::size_t {
    StartFrame,
    PollEvents,
    FixedStep,
    DispatchUi,
    AfterUpdate,
    Render,
    EndFrame,
};
inline constexpr std::size_t kFramePhaseCount = 7;

// A piece of the engine that takes part in the frame loop (input, physics, UI events, tweens,
// rendering, audio). Systems run in the order they joined, at these points of a frame:
//   0. StartFrame, before the clock moves: what a script would do between frames (a replay
//      feeds its recorded input here)
//   1. PollEvents
//   2. per fixed step: the scene's FixedUpdate, then FixedStep
//   3. DispatchUi, the scene's Update, coroutines, AfterUpdate, the scene's LateUpdate
//   4. Render
//   5. EndFrame (after end-of-frame coroutines, before deferred destruction)
//
// How a system joins the engine, the one rule for every system: it is made for one engine,
// which it names when made, joins that engine's frame as it is made and leaves it as it is
// destroyed. So the frame order is the order in which the systems are made (an application
// best makes them all in one place), and the engine never calls a system that is gone. An engine
// must outlive its systems.
//
// A system whose class keeps one of these empty is called there once: the empty call tells the
// engine, which passes the system over at that point from then on.
class FrameSystem {
public:
    explicit FrameSystem(Engine& engine);
    virtual ~FrameSystem();
    FrameSystem(const FrameSystem&) = delete;
    FrameSystem& operator=(const FrameSystem&) = delete;

    virtual void StartFrame() { PassOver(FramePhase::StartFrame); }
    virtual void PollEvents() { PassOver(FramePhase::PollEvents); }
    virtual void FixedStep(float step) {
        (void)step;
        PassOver(FramePhase::FixedStep);
    }
    virtual void DispatchUi() { PassOver(FramePhase::DispatchUi); }
    virtual void AfterUpdate() { PassOver(FramePhase::AfterUpdate); }
    virtual void Render() { PassOver(FramePhase::Render); }
    virtual void EndFrame() { PassOver(FramePhase::EndFrame); }

private:
    void PassOver(FramePhase phase);

    Engine& joined_;
};

}  // namespace engine
