#pragma once

namespace engine {

class Engine;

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
class FrameSystem {
public:
    explicit FrameSystem(Engine& engine);
    virtual ~FrameSystem();
    FrameSystem(const FrameSystem&) = delete;
    FrameSystem& operator=(const FrameSystem&) = delete;

    virtual void StartFrame() {}
    virtual void PollEvents() {}
    virtual void FixedStep(float step) { (void)step; }
    virtual void DispatchUi() {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}

private:
    Engine& joined_;
};

}  // namespace engine
