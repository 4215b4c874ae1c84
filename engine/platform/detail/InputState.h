#pragma once

#include <bitset>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/GamepadButton.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/Touch.h"
#include "engine/platform/detail/ControlTilt.h"

namespace engine::detail {

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);
inline constexpr std::size_t kButtonCount = static_cast<std::size_t>(GamepadButton::Count);
inline constexpr int kMouseButtonCount = 5;

// Held / went down this frame / went up this frame, for one family of controls.
template <std::size_t N>
struct ControlStates {
    std::bitset<N> held, down, up;

    bool Set(std::size_t index, bool pressed) {
        if (held[index] == pressed) {
            return false;
        }
        held[index] = pressed;
        (pressed ? down : up)[index] = true;
        return true;
    }
    void ClearTransitions() {
        down.reset();
        up.reset();
    }
    void ReleaseAll() {
        for (std::size_t i = 0; i < N; ++i) {
            Set(i, false);
        }
    }
};

// Controls that may change once a frame: a second change of the same control waits a frame.
enum class ControlFamily { Key, Mouse, Finger, Gamepad, All };
using ControlId = std::pair<ControlFamily, int>;

// The one input state of the program: InputFeed fills `queue`, Input's frame start applies it
// and its queries read the rest.
struct InputState {
    std::vector<InputEvent> queue;
    std::set<ControlId> changedThisFrame;

    ControlStates<kKeyCount> keys;
    ControlStates<kMouseButtonCount> mouse;
    Vector2 mousePosition{0, 0};
    Vector2 scrollThisFrame{0, 0};
    std::string textThisFrame;
    // The GUI holds the current press (Input::ClaimPointer).
    bool pointerClaimed = false;

    std::vector<Touch> touches;
    int primaryFinger = -1;
    bool primaryBegan = false;
    bool primaryEnded = false;

    std::map<int, std::bitset<kButtonCount>> padButtons;
    ControlStates<kButtonCount> gamepad;
    std::map<int, Vector2> padSticks;

    std::optional<Vector3> sensorReading;
    std::optional<Vector3> simulatedTilt;
    ControlTilt controlTilt;

    std::set<std::string, std::less<>> unknownKeyNamesLogged;
};

InputState& Inputs();

}  // namespace engine::detail
