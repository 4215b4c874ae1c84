#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"
#include "engine/platform/Window.h"
#include "engine/platform/detail/GamepadHaptics.h"
#include "engine/platform/detail/Gamepads.h"
#include "engine/platform/detail/SdlInputTranslator.h"

struct _SDL_Sensor;
union SDL_Event;

namespace engine {

struct PlatformOptions {
    // No SDL video at all: no window, Screen reads the headless phone screen, haptics count.
    bool headless = false;
    WindowOptions window;
    // Off while a replay feeds the recorded input: the window still answers (close, focus,
    // full screen), but keys, pointer, touches, gamepads and sensors reach nothing.
    bool deviceInput = true;

    static PlatformOptions Headless() {
        PlatformOptions options;
        options.headless = true;
        return options;
    }
};

// The device side of a frame: polls SDL's events (window, keys, mouse, touch, gamepads, sensors)
// into Input at the start of every frame, opens the window, and pauses the engine while the
// window is out of focus (unless the application runs in the background). Headless it still
// runs Input's frame over injected events. It joins the engine's frame on creation, so create it
// before the other systems: everything after it reads this frame's input.
class PlatformSystem final : public FrameSystem {
public:
    // None, with the reason logged, when SDL or the window cannot start.
    static std::unique_ptr<PlatformSystem> Create(Engine& engine, const PlatformOptions& options);
    ~PlatformSystem() override;
    PlatformSystem(const PlatformSystem&) = delete;
    PlatformSystem& operator=(const PlatformSystem&) = delete;

    void PollEvents() override;

    bool Headless() const { return window_ == nullptr; }
    // None headless.
    Window* GetWindow() const { return window_.get(); }

    // The window gained or lost focus; SDL's events end up here, and so can a script's.
    void OnFocusChanged(bool focused);

private:
    PlatformSystem(Engine& engine, std::unique_ptr<Window> window);

    void StartDevices();
    void PumpSdlEvents();
    void HandleSystemEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void OnGamepadRemoved(int instanceId);
    SdlInputTranslator::Space PointerSpace() const;

    Engine& engine_;
    std::unique_ptr<Window> window_;
    Gamepads gamepads_;
    GamepadHaptics gamepadHaptics_{gamepads_};
    SdlInputTranslator translator_;
    std::vector<_SDL_Sensor*> accelerometers_;
    bool deviceInput_ = true;
};

}  // namespace engine
