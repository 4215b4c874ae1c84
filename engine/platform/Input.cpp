#include "engine/platform/Input.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/detail/InputState.h"

namespace engine {

detail::InputState& detail::Inputs() {
    static InputState state;
    return state;
}

namespace {

using detail::ControlFamily;
using detail::ControlId;
using detail::Inputs;
using detail::InputState;
using detail::kButtonCount;
using detail::kMouseButtonCount;

std::size_t Index(KeyCode key) {
    return static_cast<std::size_t>(key);
}
std::size_t Index(GamepadButton button) {
    return static_cast<std::size_t>(button);
}
bool IsKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}
bool IsMouseButton(int button) {
    return button >= 0 && button < kMouseButtonCount;
}

Touch* FindTouch(int fingerId) {
    auto& touches = Inputs().touches;
    auto it = std::ranges::find(touches, fingerId, &Touch::fingerId);
    return it == touches.end() ? nullptr : &*it;
}

std::optional<ControlId> ControlOf(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        return ControlId{ControlFamily::Key, static_cast<int>(key->key)};
    }
    if (const auto* button = std::get_if<MouseButtonEvent>(&event)) {
        return ControlId{ControlFamily::Mouse, button->button};
    }
    if (const auto* touch = std::get_if<TouchEvent>(&event)) {
        if (touch->kind != TouchEvent::Kind::Move) {
            return ControlId{ControlFamily::Finger, touch->fingerId};
        }
    }
    if (const auto* pad = std::get_if<GamepadButtonEvent>(&event)) {
        return ControlId{ControlFamily::Gamepad, static_cast<int>(pad->button)};
    }
    if (std::holds_alternative<ReleaseAllEvent>(event) ||
        std::holds_alternative<GamepadRemovedEvent>(event)) {
        return ControlId{ControlFamily::All, 0};
    }
    return std::nullopt;
}

// Whether `control` may still change this frame.
bool MayChange(const ControlId& control) {
    const auto& changed = Inputs().changedThisFrame;
    if (control.first == ControlFamily::All) {
        return changed.empty();
    }
    return !changed.contains(control) && !changed.contains({ControlFamily::All, 0});
}

bool AggregateGamepadHeld(GamepadButton button) {
    return std::ranges::any_of(Inputs().padButtons,
                               [&](const auto& pad) { return pad.second[Index(button)]; });
}

// Each Apply returns whether a control changed (pressed or released).
bool Apply(const KeyEvent& event) {
    return IsKey(event.key) && Inputs().keys.Set(Index(event.key), event.down);
}

bool Apply(const MouseButtonEvent& event) {
    if (!IsMouseButton(event.button)) {
        return false;
    }
    Inputs().mousePosition = event.position;
    return Inputs().mouse.Set(static_cast<std::size_t>(event.button), event.down);
}

bool Apply(const MouseMoveEvent& event) {
    Inputs().mousePosition = event.position;
    return false;
}

bool BeginTouch(const TouchEvent& event) {
    InputState& state = Inputs();
    if (Touch* existing = FindTouch(event.fingerId)) {
        existing->deltaPosition += event.position - existing->position;
        existing->position = event.position;
        return false;
    }
    state.touches.push_back({event.fingerId, event.position, {0, 0}, TouchPhase::Began});
    if (state.primaryFinger < 0) {
        state.primaryFinger = event.fingerId;
        state.primaryBegan = true;
    }
    return true;
}

bool EndTouch(const TouchEvent& event) {
    InputState& state = Inputs();
    Touch* touch = FindTouch(event.fingerId);
    if (touch == nullptr || touch->phase == TouchPhase::Ended ||
        touch->phase == TouchPhase::Canceled) {
        return false;
    }
    touch->deltaPosition += event.position - touch->position;
    touch->position = event.position;
    touch->phase =
        event.kind == TouchEvent::Kind::Cancel ? TouchPhase::Canceled : TouchPhase::Ended;
    if (event.fingerId == state.primaryFinger) {
        state.primaryEnded = true;
    }
    return true;
}

bool Apply(const TouchEvent& event) {
    switch (event.kind) {
        case TouchEvent::Kind::Down:
            return BeginTouch(event);
        case TouchEvent::Kind::Move:
            if (Touch* touch = FindTouch(event.fingerId)) {
                touch->deltaPosition += event.position - touch->position;
                touch->position = event.position;
                if (touch->phase == TouchPhase::Stationary) {
                    touch->phase = TouchPhase::Moved;
                }
            }
            return false;
        case TouchEvent::Kind::Up:
        case TouchEvent::Kind::Cancel:
            return EndTouch(event);
    }
    return false;
}

bool Apply(const GamepadButtonEvent& event) {
    Inputs().padButtons[event.pad][Index(event.button)] = event.down;
    return Inputs().gamepad.Set(Index(event.button), AggregateGamepadHeld(event.button));
}

bool Apply(const GamepadStickEvent& event) {
    Inputs().padSticks[event.pad] = event.leftStick;
    return false;
}

bool Apply(const GamepadRemovedEvent& event) {
    InputState& state = Inputs();
    state.padButtons.erase(event.pad);
    state.padSticks.erase(event.pad);
    bool changed = false;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        changed |= state.gamepad.Set(i, AggregateGamepadHeld(static_cast<GamepadButton>(i)));
    }
    return changed;
}

bool Apply(const AccelerationEvent& event) {
    Inputs().sensorReading = event.reading;
    return false;
}

bool Apply(const SimulatedTiltEvent& event) {
    Inputs().simulatedTilt = event.reading;
    return false;
}

bool Apply(const MouseWheelEvent& event) {
    Inputs().scrollThisFrame += event.delta;
    return false;
}

bool Apply(const TextEvent& event) {
    Inputs().textThisFrame += event.utf8;
    return false;
}

bool Apply(const ReleaseAllEvent&) {
    InputState& state = Inputs();
    state.keys.ReleaseAll();
    state.mouse.ReleaseAll();
    state.padButtons.clear();
    state.gamepad.ReleaseAll();
    for (Touch& touch : state.touches) {
        EndTouch({TouchEvent::Kind::Cancel, touch.fingerId, touch.position});
    }
    return true;
}

// Touches that ended last frame leave; the rest stand still until an event moves them.
void AgeTouches() {
    InputState& state = Inputs();
    if (state.touches.empty() && !state.primaryBegan && !state.primaryEnded) {
        return;  // no finger down, none lifted last frame
    }
    std::erase_if(state.touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : state.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {0, 0};
    }
    if (state.primaryEnded) {
        state.primaryFinger = -1;
    }
    state.primaryBegan = state.primaryEnded = false;
}

void ApplyQueuedEvents() {
    InputState& state = Inputs();
    if (!state.changedThisFrame.empty()) {
        state.changedThisFrame.clear();
    }
    std::size_t applied = 0;
    for (; applied < state.queue.size(); ++applied) {
        const InputEvent& event = state.queue[applied];
        const std::optional<ControlId> control = ControlOf(event);
        if (control && !MayChange(*control)) {
            break;
        }
        const bool changed = std::visit([](const auto& e) { return Apply(e); }, event);
        if (control && changed) {
            state.changedThisFrame.insert(*control);
        }
    }
    // The rest waits for the next frame; the queue keeps its room, so steady frames allocate
    // nothing.
    state.queue.erase(state.queue.begin(),
                      state.queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

Vector2 SteeringFromControls() {
    const InputState& state = Inputs();
    const auto held = [&](KeyCode key) { return state.keys.held[Index(key)] ? 1.0f : 0.0f; };
    Vector2 steer{held(KeyCode::RightArrow) - held(KeyCode::LeftArrow),
                  held(KeyCode::UpArrow) - held(KeyCode::DownArrow)};
    return steer + Input::GamepadLeftStick();
}

std::optional<KeyCode> KeyNamed(std::string_view name) {
    std::optional<KeyCode> key = KeyCodeFromName(name);
    if (!key && Inputs().unknownKeyNamesLogged.emplace(name).second) {
        Debug::LogWarning("Input: no key is named \"" + std::string(name) + "\"");
    }
    return key;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return IsKey(key) && Inputs().keys.held[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return IsKey(key) && Inputs().keys.down[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return IsKey(key) && Inputs().keys.up[Index(key)];
}

bool Input::GetKey(std::string_view name) {
    const auto key = KeyNamed(name);
    return key && GetKey(*key);
}
bool Input::GetKeyDown(std::string_view name) {
    const auto key = KeyNamed(name);
    return key && GetKeyDown(*key);
}
bool Input::GetKeyUp(std::string_view name) {
    const auto key = KeyNamed(name);
    return key && GetKeyUp(*key);
}

bool Input::AnyKey() {
    return Inputs().keys.held.any();
}
bool Input::AnyKeyDown() {
    return Inputs().keys.down.any();
}

namespace {

// The mouse's first button is the primary pointer: a claim hides it too.
bool MouseButtonVisible(int button) {
    return IsMouseButton(button) && !(button == 0 && Inputs().pointerClaimed);
}

}  // namespace

bool Input::GetMouseButton(int button) {
    return MouseButtonVisible(button) && Inputs().mouse.held[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return MouseButtonVisible(button) && Inputs().mouse.down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return MouseButtonVisible(button) && Inputs().mouse.up[static_cast<std::size_t>(button)];
}
Vector2 Input::MousePosition() {
    return Inputs().mousePosition;
}

Vector2 Input::MouseScrollDelta() {
    return Inputs().scrollThisFrame;
}

bool Input::PointerHeld() {
    return !Inputs().pointerClaimed && UnclaimedPointer().held;
}
bool Input::PointerPressed() {
    return !Inputs().pointerClaimed && UnclaimedPointer().pressed;
}
bool Input::PointerReleased() {
    return !Inputs().pointerClaimed && UnclaimedPointer().released;
}
Vector2 Input::PointerPosition() {
    return UnclaimedPointer().position;
}

Input::PointerSample Input::UnclaimedPointer() {
    const InputState& state = Inputs();
    PointerSample sample;
    const Touch* primary = FindTouch(state.primaryFinger);
    sample.position = primary ? primary->position : state.mousePosition;
    sample.held = state.mouse.held[0] || (state.primaryFinger >= 0 && !state.primaryEnded);
    sample.pressed = state.mouse.down[0] || state.primaryBegan;
    sample.released = state.mouse.up[0] || state.primaryEnded;
    return sample;
}

void Input::ClaimPointer() {
    const PointerSample pointer = UnclaimedPointer();
    if (pointer.held || pointer.pressed) {
        Inputs().pointerClaimed = true;
    }
}

bool Input::PointerClaimed() {
    return Inputs().pointerClaimed;
}

int Input::TouchCount() {
    return static_cast<int>(Inputs().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                        std::to_string(TouchCount()) + " touches)");
        return {};
    }
    return Inputs().touches[static_cast<std::size_t>(index)];
}

std::span<const Touch> Input::Touches() {
    return Inputs().touches;
}

bool Input::GetGamepadButton(GamepadButton button) {
    return button < GamepadButton::Count && Inputs().gamepad.held[Index(button)];
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    return button < GamepadButton::Count && Inputs().gamepad.down[Index(button)];
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    return button < GamepadButton::Count && Inputs().gamepad.up[Index(button)];
}

Vector2 Input::GamepadLeftStick() {
    const auto& sticks = Inputs().padSticks;
    if (sticks.empty()) {
        return {0, 0};  // every frame without a gamepad
    }
    Vector2 sum{0, 0};
    for (const auto& [pad, stick] : sticks) {
        sum += stick;
    }
    return glm::clamp(sum, Vector2{-1, -1}, Vector2{1, 1});
}

Vector3 Input::Acceleration() {
    const InputState& state = Inputs();
    if (state.simulatedTilt) {
        return *state.simulatedTilt;
    }
    if (state.sensorReading) {
        return *state.sensorReading;
    }
    return state.controlTilt.Acceleration();
}

std::string_view Input::InputString() {
    return Inputs().textThisFrame;
}

void Input::BeginFrame(float deltaSeconds) {
    InputState& state = Inputs();
    state.keys.ClearTransitions();
    state.mouse.ClearTransitions();
    state.gamepad.ClearTransitions();
    state.textThisFrame.clear();
    state.scrollThisFrame = {0, 0};
    AgeTouches();
    ApplyQueuedEvents();
    // A claim ends once its release has gone by unseen, or at a new press.
    if (state.pointerClaimed) {
        const PointerSample pointer = UnclaimedPointer();
        state.pointerClaimed = (pointer.held && !pointer.pressed) || pointer.released;
    }
    state.controlTilt.Update(SteeringFromControls(), deltaSeconds);
}

}  // namespace engine
