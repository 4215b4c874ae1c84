#include "engine/platform/PlatformSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"

namespace engine {
namespace {

constexpr Uint32 kSdlSystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Without a display to reach (no X or Wayland display named), SDL falls back to drivers that
// draw nowhere: a window there would run unseen.
bool ShowsOnADisplay(const char* videoDriver) {
    const std::string_view driver = videoDriver ? videoDriver : "";
    const bool drawsNowhere = driver.empty() || driver == "offscreen" || driver == "dummy";
    return !drawsNowhere || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

std::unique_ptr<PlatformSystem> PlatformSystem::Create(Engine& engine,
                                                       const PlatformOptions& options) {
    InputFeed::Reset();
    Haptics::Null().ResetCounts();
    if (options.headless) {
        return std::unique_ptr<PlatformSystem>(new PlatformSystem(engine, nullptr));
    }
    if (SDL_InitSubSystem(kSdlSystems) != 0) {
        Debug::LogError(std::string("PlatformSystem: SDL cannot start: ") + SDL_GetError());
        return nullptr;
    }
    if (!ShowsOnADisplay(SDL_GetCurrentVideoDriver())) {
        Debug::LogError(std::string("PlatformSystem: no display to show a window on (SDL video: ") +
                        SDL_GetCurrentVideoDriver() + ")");
        SDL_QuitSubSystem(kSdlSystems);
        return nullptr;
    }
    std::unique_ptr<Window> window = Window::Open(options.window);
    if (window == nullptr) {
        SDL_QuitSubSystem(kSdlSystems);
        return nullptr;
    }
    auto system = std::unique_ptr<PlatformSystem>(new PlatformSystem(engine, std::move(window)));
    system->deviceInput_ = options.deviceInput;
    system->StartDevices();
    return system;
}

PlatformSystem::PlatformSystem(Engine& engine, std::unique_ptr<Window> window)
    : FrameSystem(engine), engine_(engine), window_(std::move(window)) {}

PlatformSystem::~PlatformSystem() {
    if (Headless()) {
        return;
    }
    if (&Haptics::Backend() == &gamepadHaptics_) {
        Haptics::SetBackend(nullptr);
    }
    for (SDL_Sensor* sensor : accelerometers_) {
        SDL_SensorClose(sensor);
    }
    gamepads_.CloseAll();
    window_.reset();
    SDL_QuitSubSystem(kSdlSystems);
}

void PlatformSystem::StartDevices() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
                accelerometers_.push_back(sensor);
            }
        }
    }
    // Pads already plugged in arrive as device-added events on the first poll.
    Haptics::SetBackend(&gamepadHaptics_);
}

void PlatformSystem::PollEvents() {
    if (!Headless()) {
        PumpSdlEvents();
    }
    Input::BeginFrame(Time::UnscaledDeltaTime());
}

void PlatformSystem::OnFocusChanged(bool focused) {
    if (!deviceInput_) {
        return;  // the replay repeats the recorded run's pauses
    }
    if (!focused) {
        // Keys let go while another window has focus never report their release here.
        InputFeed::Queue(ReleaseAllEvent{});
    }
    if (!Application::RunInBackground() || focused) {
        engine_.SetApplicationPaused(!focused);
    }
}

void PlatformSystem::PumpSdlEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleSystemEvent(event);
        if (!deviceInput_) {
            continue;
        }
        if (auto input = translator_.Translate(event, PointerSpace())) {
            InputFeed::Queue(*input);
        }
    }
}

void PlatformSystem::HandleSystemEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            engine_.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                window_->ToggleFullScreen();
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            gamepads_.Open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            OnGamepadRemoved(event.cdevice.which);
            break;
        default:
            break;
    }
}

void PlatformSystem::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            engine_.RequestQuit();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            OnFocusChanged(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            OnFocusChanged(true);
            break;
        default:
            break;
    }
}

void PlatformSystem::OnGamepadRemoved(int instanceId) {
    gamepads_.Close(instanceId);
    // Without a sensor left, steering falls back to the keys and sticks.
    if (accelerometers_.empty() && !gamepads_.AnyHasAccelerometer()) {
        InputFeed::Queue(AccelerationEvent{std::nullopt});
    }
}

SdlInputTranslator::Space PlatformSystem::PointerSpace() const {
    return {window_->PointSize(), window_->DrawableSize()};
}

}  // namespace engine
