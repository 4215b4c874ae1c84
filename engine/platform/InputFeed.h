#pragma once

#include <functional>
#include <string_view>

#include "engine/platform/InputEvent.h"
#include "engine/platform/KeyCode.h"

namespace engine {

// Everything that puts input into the engine: the platform's translated device events, and what
// scripts, tests, replays and debugging tools inject. Game code never feeds input; it reads it
// through Input's queries.
//
// Nothing fed here is seen at once. Events wait in one queue, in the order fed, and take effect
// at the start of the next frame (PlatformSystem's PollEvents), so every component reads the
// same answers all frame long. A control changes at most once a frame: a press and its release
// fed together (a tap, a quick click) are a press this frame and a release the next; the events
// after such a second change wait a frame too, so their order is kept.
//
// Every event passes through Queue, whichever function fed it, so the queue is the one place to
// watch (or record) the input of a run. All of it is main-thread only.
//
// Pointer positions here are screen fractions measured from the TOP-left corner (0, 0) to the
// bottom-right (1, 1), the way one reads positions off a screenshot; they become drawable pixels
// from the bottom-left, as Input reports them, when fed. The pointer is the mouse's first button.
class InputFeed {
public:
    // The pointer moves to (fx, fy) without a press or release.
    static void PointerMove(float fx, float fy);
    // The pointer moves to (fx, fy) and presses there.
    static void PointerDown(float fx, float fy);
    // The pointer releases where the last fed move or press left it.
    static void PointerUp();
    // The pointer moves to (fx, fy) and releases there.
    static void PointerUp(float fx, float fy);
    // Down and up at (fx, fy): pressed this frame, released the next.
    static void Tap(float fx, float fy);

    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // Down and up: pressed this frame, released the next.
    static void KeyPress(KeyCode key);

    // Typed text, UTF-8 (what a keyboard's layout or an input method produced, apart from the
    // keys that produced it); Input::InputString reads it for one frame.
    static void Text(std::string_view utf8);

    // Leans the device: acceleration x, y in g (each -1..1); z is what makes the reading unit
    // length, tipped back, where it can. It outranks every sensor until ClearTilt.
    static void SetTilt(float x, float y);
    static void ClearTilt();

    // One event as the platform translates a device's (positions in drawable pixels from the
    // bottom-left).
    static void Queue(const InputEvent& event);

    // Forgets every held control, queued event and sensor reading.
    static void Reset();

    // Hears every event as it is fed, before it waits in the queue: the one place a recording
    // of the run's input listens. One listener at a time; an empty one stops listening.
    using Listener = std::function<void(const InputEvent& event)>;
    static void SetListener(Listener listener);
};

}  // namespace engine
