#pragma once

namespace engine {

// A piece of the engine that takes part in the frame loop (input, physics, UI events, tweens,
// rendering, audio). Systems run in the order they were added, at these points of a frame:
//   0. StartFrame, before the clock moves: what a script would do between frames (a replay
//      feeds its recorded input here)
//   1. PollEvents
//   2. per fixed step: the scene's FixedUpdate, then FixedStep
//   3. DispatchUi, the scene's Update, coroutines, AfterUpdate, the scene's LateUpdate
//   4. Render
//   5. EndFrame (after end-of-frame coroutines, before deferred destruction)
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void StartFrame() {}
    virtual void PollEvents() {}
    virtual void FixedStep(float step) { (void)step; }
    virtual void DispatchUi() {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

}  // namespace engine
