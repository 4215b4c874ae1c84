#pragma once

#include <span>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/platform/GamepadButton.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/Touch.h"

namespace engine {

// What the player does with keys, mouse, touch, gamepads and the device's tilt, as one frame
// sees it: the queries game code reads. Input comes in through InputFeed (the platform's device
// events, and what scripts and tests inject). The state changes only at the start of a frame
// (the platform system's PollEvents), so every component reads the same answers all frame long.
//
// "Down" and "Up" are true in the one frame a control changed. A control changes at most once a
// frame: a press and its release that arrive together (a quick click, an injected tap) are seen
// as a press this frame and a release the next, so nothing that polls once a frame misses either.
//
// Positions are pixels of the drawable, from its bottom-left corner.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By KeyCodeName ("Space", "C", "Left"); an unknown name logs a warning once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool AnyKey();
    static bool AnyKeyDown();

    // Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();

    // This frame's wheel turns: +y scrolls up, +x to the right.
    static Vector2 MouseScrollDelta();

    // The primary pointer: the mouse's first button, or the first finger that touched.
    static bool PointerHeld();
    static bool PointerPressed();
    static bool PointerReleased();
    static Vector2 PointerPosition();

    // A press the GUI takes (it landed on a GUI window): from the claim until the frame after
    // its release, the primary pointer and the mouse's first button read as up, neither pressed
    // nor released, for everyone but the claimer, so neither the UI nor the playfield sees the
    // press. Positions stay true. Claiming while the pointer is up does nothing.
    struct PointerSample {
        Vector2 position{0, 0};
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    static void ClaimPointer();
    static bool PointerClaimed();
    // The primary pointer as it is, claimed or not: what the claimer reads.
    static PointerSample UnclaimedPointer();

    static int TouchCount();
    // An index outside 0..TouchCount()-1 logs an error and reads a default touch.
    static Touch GetTouch(int index);
    static std::span<const Touch> Touches();

    // Any connected gamepad.
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static Vector2 GamepadLeftStick();

    // Gravity as the device feels it, in g: (0, -1, 0) held upright, (0, 0, -1) lying face up.
    // From a simulated tilt if one is set, else the device's or a gamepad's motion sensor, else
    // the arrow keys and the gamepad's left stick (see ControlTilt).
    static Vector3 Acceleration();

    // The text typed this frame, UTF-8, in the order typed; empty when none.
    static std::string_view InputString();

private:
    friend class PlatformSystem;
    // Applies the queued events and moves the control tilt on by `deltaSeconds`.
    static void BeginFrame(float deltaSeconds);
};

}  // namespace engine
