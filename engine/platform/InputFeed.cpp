#include "engine/platform/InputFeed.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/platform/detail/InputState.h"

namespace engine {
namespace {

using detail::Inputs;

Vector2 ScreenFractionToPixels(float fx, float fy) {
    return {fx * static_cast<float>(Screen::Width()),
            (1.0f - fy) * static_cast<float>(Screen::Height())};
}

// Where the pointer stands once everything fed so far has taken effect.
Vector2 FedPointerPosition() {
    Vector2 position = Inputs().mousePosition;
    for (const InputEvent& event : Inputs().queue) {
        if (const auto* move = std::get_if<MouseMoveEvent>(&event)) {
            position = move->position;
        } else if (const auto* button = std::get_if<MouseButtonEvent>(&event)) {
            position = button->position;
        }
    }
    return position;
}

}  // namespace

void InputFeed::PointerMove(float fx, float fy) {
    Queue(MouseMoveEvent{ScreenFractionToPixels(fx, fy)});
}

void InputFeed::PointerDown(float fx, float fy) {
    const Vector2 position = ScreenFractionToPixels(fx, fy);
    Queue(MouseMoveEvent{position});
    Queue(MouseButtonEvent{0, true, position});
}

void InputFeed::PointerUp() {
    Queue(MouseButtonEvent{0, false, FedPointerPosition()});
}

void InputFeed::PointerUp(float fx, float fy) {
    PointerMove(fx, fy);
    PointerUp();
}

void InputFeed::Tap(float fx, float fy) {
    PointerDown(fx, fy);
    PointerUp();
}

void InputFeed::KeyDown(KeyCode key) {
    Queue(KeyEvent{key, true});
}

void InputFeed::KeyUp(KeyCode key) {
    Queue(KeyEvent{key, false});
}

void InputFeed::KeyPress(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

void InputFeed::Text(std::string_view utf8) {
    if (!utf8.empty()) {
        Queue(TextEvent{std::string(utf8)});
    }
}

void InputFeed::SetTilt(float x, float y) {
    const float z = -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    Queue(SimulatedTiltEvent{Vector3{x, y, z}});
}

void InputFeed::ClearTilt() {
    Queue(SimulatedTiltEvent{std::nullopt});
}

InputFeed::Listener& FeedListener() {
    static InputFeed::Listener listener;
    return listener;
}

void InputFeed::Queue(const InputEvent& event) {
    if (const Listener& listener = FeedListener()) {
        listener(event);
    }
    Inputs().queue.push_back(event);
}

void InputFeed::SetListener(Listener listener) {
    FeedListener() = std::move(listener);
}

void InputFeed::Reset() {
    Inputs() = detail::InputState{};
}

}  // namespace engine
