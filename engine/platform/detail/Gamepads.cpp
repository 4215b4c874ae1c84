#include "engine/platform/detail/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"

namespace engine {
namespace {

Uint16 MotorStrength(float strength) {
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
}

}  // namespace

void Gamepads::CloseAll() {
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    pads_.clear();
}

void Gamepads::Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Debug::LogWarning(std::string("Gamepads: cannot open a gamepad: ") + SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.contains(id)) {
        // SDL announces pads present at start-up both at init and as added devices.
        SDL_GameControllerClose(controller);
        return;
    }
    Pad pad{controller, false};
    if (SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL)) {
        pad.accelerometer =
            SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    }
    pads_.emplace(id, pad);
}

void Gamepads::Close(int instanceId) {
    const auto it = pads_.find(instanceId);
    if (it != pads_.end()) {
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
    }
}

bool Gamepads::AnyHasAccelerometer() const {
    return std::ranges::any_of(pads_, [](const auto& entry) { return entry.second.accelerometer; });
}

void Gamepads::Rumble(float lowStrength, float highStrength, int milliseconds) {
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerRumble(pad.controller, MotorStrength(lowStrength),
                                 MotorStrength(highStrength),
                                 static_cast<Uint32>(std::max(milliseconds, 0)));
    }
}

}  // namespace engine
