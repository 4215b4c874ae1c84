#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"

namespace engine {
class AudioSystem;
class EventSystem;
class GuiSystem;
class PhysicsWorld;
class PlatformSystem;
class RenderSystem;
class TweenSystem;
}  // namespace engine

enum class RunMode { Headless, Windowed };
// A windowed run is held to 60 frames a second unless it measures how fast frames can go.
enum class FramePacing { Paced, Unpaced };
// Where the run's input comes from: the devices, or a replay (which mutes them).
enum class InputSource { Devices, Replay };

// The engine systems of one run, joined to the engine in frame order: input and sound first,
// then physics, UI events, tweens, the GUI, drawing and the frame pacing. Headless runs get the
// null backends; a windowed run gets the devices. This is the one place that tells the two apart.
// In both, an asset load completes at the first frame after it was asked for, so that a run is
// the same frame for frame whenever its input is (a replay).
class AppSystems {
public:
    AppSystems(engine::Engine& engine, RunMode mode, FramePacing pacing = FramePacing::Paced,
               InputSource input = InputSource::Devices);
    ~AppSystems();
    AppSystems(const AppSystems&) = delete;
    AppSystems& operator=(const AppSystems&) = delete;

    // False when a windowed run could not open its window (the reason is in the log).
    bool Started() const { return platform_ != nullptr; }

    engine::RenderSystem* Render() const { return render_.get(); }

private:
    void StartRendering(engine::Engine& engine, RunMode mode);

    // In the order made, which is the frame order.
    std::unique_ptr<engine::FrameSystem> interruptWatch_;
    std::unique_ptr<engine::FrameSystem> catchUp_;
    std::unique_ptr<engine::PlatformSystem> platform_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::EventSystem> uiEvents_;
    std::unique_ptr<engine::TweenSystem> tweens_;
    std::unique_ptr<engine::GuiSystem> gui_;
    std::unique_ptr<engine::RenderSystem> render_;
    std::unique_ptr<engine::FrameSystem> screenshotHotkey_;
    std::unique_ptr<engine::FrameSystem> pacer_;
};
