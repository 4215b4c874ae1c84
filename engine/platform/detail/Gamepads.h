#pragma once

#include <map>

struct _SDL_GameController;

namespace engine {

// The gamepads plugged in, opened as SDL standard controllers. A pad with a motion sensor has
// its accelerometer switched on, so it can steer by tilt.
class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads() { CloseAll(); }
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // SDL's device index from a device-added event.
    void Open(int deviceIndex);
    // SDL's instance id from a device-removed event.
    void Close(int instanceId);

    void CloseAll();

    int Count() const { return static_cast<int>(pads_.size()); }
    bool AnyHasAccelerometer() const;
    // Strengths 0..1 for the low- and high-frequency motors; pads without motors stay still.
    void Rumble(float lowStrength, float highStrength, int milliseconds);

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        bool accelerometer = false;
    };
    std::map<int, Pad> pads_;
};

}  // namespace engine
