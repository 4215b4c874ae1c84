#pragma once

#include <optional>
#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/platform/GamepadButton.h"
#include "engine/platform/KeyCode.h"

namespace engine {

// Positions are pixels from the bottom-left of the drawable, as Input reports them.
struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = false;
};
struct MouseButtonEvent {
    int button = 0;  // 0 left, 1 right, 2 middle
    bool down = false;
    Vector2 position{0, 0};
};
struct MouseMoveEvent {
    Vector2 position{0, 0};
};
// Wheel turns: +y away from the player (scrolls up), +x to the right.
struct MouseWheelEvent {
    Vector2 delta{0, 0};
};
struct TouchEvent {
    enum class Kind { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vector2 position{0, 0};
};
struct GamepadButtonEvent {
    int pad = 0;  // the gamepad's instance id
    GamepadButton button = GamepadButton::A;
    bool down = false;
};
struct GamepadStickEvent {
    int pad = 0;
    Vector2 leftStick{0, 0};  // each axis -1..1, +y up, dead zone already removed
};
struct GamepadRemovedEvent {
    int pad = 0;
};
// A motion sensor reading in the engine's units (g, (0, -1, 0) upright); none when the sensor went.
struct AccelerationEvent {
    std::optional<Vector3> reading;
};
// Tilt set by a script or test; it outranks every sensor until cleared (none).
struct SimulatedTiltEvent {
    std::optional<Vector3> reading;
};
// Typed text, UTF-8: what the keyboard layout or input method made of the keys.
struct TextEvent {
    std::string utf8;
};
// The window lost focus: nothing stays held, since the matching releases never arrive.
struct ReleaseAllEvent {};

using InputEvent =
    std::variant<KeyEvent, MouseButtonEvent, MouseMoveEvent, MouseWheelEvent, TouchEvent,
                 GamepadButtonEvent, GamepadStickEvent, GamepadRemovedEvent, AccelerationEvent,
                 SimulatedTiltEvent, TextEvent, ReleaseAllEvent>;

}  // namespace engine
