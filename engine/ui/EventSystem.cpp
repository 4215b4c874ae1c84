#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"

namespace engine {

void EventSystem::DispatchUi() {
    Canvas::AttachPendingCanvasesToRenderer();
    const CanvasView view = CanvasView::Current();
    for (Canvas* canvas : Canvas::AllInDrawOrder()) {
        canvas->Refresh(view);
    }
    HandlePointer();
    HandleMappedKeys();
}

Graphic* EventSystem::Raycast(const Vector2& screenPoint) {
    Graphic* topmost = nullptr;
    // Canvases and graphics are walked in drawing order: the last accepting hit is on top.
    for (Canvas* canvas : Canvas::AllInDrawOrder()) {
        canvas->ForEachGraphic([&](Graphic& graphic) {
            const RectTransform* rect = graphic.GetRectTransform();
            if (graphic.RaycastTarget() && rect &&
                UiSpace::RectangleContainsScreenPoint(*rect, screenPoint) &&
                graphic.IsRaycastLocationValid(screenPoint)) {
                topmost = &graphic;
            }
        });
    }
    return topmost;
}

Selectable* EventSystem::ControlAt(const Vector2& screenPoint) {
    Graphic* hit = Raycast(screenPoint);
    if (!hit) {
        return nullptr;
    }
    for (Transform* t = hit->GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->GetGameObject()->Components()) {
            if (auto* control = dynamic_cast<Selectable*>(component.get());
                control && control->IsActiveAndEnabled()) {
                return control;
            }
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
    return Raycast(Input::PointerPosition()) != nullptr;
}

void EventSystem::HandlePointer() {
    if (Input::PointerPressed()) {
        const Vector2 pointer = Input::PointerPosition();
        pressed_ = ControlAt(pointer);
        if (Selectable* control = pressed_.Get()) {
            control->OnPointerDown(pointer);
        }
        return;
    }
    // Between presses the pointer's place matters to nobody.
    Selectable* control = pressed_.Get();
    if (!control) {
        return;
    }
    const Vector2 pointer = Input::PointerPosition();
    if (Input::PointerHeld()) {
        control->OnDrag(pointer);
        return;
    }
    // Released (or the pointer went away): a click when it let go over the same control.
    pressed_ = nullptr;
    control->OnPointerUp();
    if (ControlAt(pointer) == control) {
        control->Click();
    }
}

void EventSystem::HandleMappedKeys() {
    for (const auto& [key, control] : keyMap_) {
        if (Selectable* target = control.Get(); target && Input::GetKeyDown(key)) {
            target->Click();
        }
    }
}

void EventSystem::MapKey(KeyCode key, Selectable* control) {
    keyMap_[key] = control;
}

void EventSystem::UnmapKey(KeyCode key) {
    keyMap_.erase(key);
}

}  // namespace engine
