#pragma once

#include <map>
#include <vector>

#include "engine/core/CurrentSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/KeyCode.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

// Sends the pointer to the UI once a frame, before Update. A press goes to the topmost raycast
// target under the pointer whose raycast filter accepts the point (a refused point falls through
// to the next target below); the control it belongs to (the nearest Selectable from the target
// upwards) gets the press and the drags, and a click when the pointer is released over it again.
// A target without a control still takes the press, so nothing below it hears it.
class EventSystem final : public FrameSystem {
public:
    explicit EventSystem(Engine& engine) : FrameSystem(engine) {}
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current() { return CurrentSystem<EventSystem>::Get(); }

    void DispatchUi() override;

    // The topmost graphic that takes a press at this screen point, or null.
    Graphic* Raycast(const Vector2& screenPoint);
    // The control a press at this screen point reaches, or null.
    Selectable* ControlAt(const Vector2& screenPoint);
    // Whether the pointer is over a UI raycast target now.
    bool IsPointerOverGameObject();

    // Keys and gamepad buttons for controls: game code maps a key to a control, and its press
    // clicks the control while that is interactable.
    void MapKey(KeyCode key, Selectable* control);
    void UnmapKey(KeyCode key);

private:
    void HandlePointer();
    void HandleMappedKeys();

    Ref<Selectable> pressed_;
    std::map<KeyCode, Ref<Selectable>> keyMap_;
    CurrentSystem<EventSystem> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
