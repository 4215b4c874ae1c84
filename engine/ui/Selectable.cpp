#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"

namespace engine {

void Selectable::Visit(FieldVisitor& visitor) {
    visitor.Field("interactable", interactable_);
    visitor.Field("targetGraphic", targetGraphic_);
    visitor.Field("normalColor", normalColor);
    visitor.Field("pressedColor", pressedColor);
    visitor.Field("disabledColor", disabledColor);
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        pressed_ = false;
    }
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    UpdateTint();
}

void Selectable::Awake() {
    if (!targetGraphic_) {
        targetGraphic_ = GetGameObject()->GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    UpdateTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnPointerDown(const Vector2&) {
    pressed_ = IsInteractable();
    UpdateTint();
}

void Selectable::OnPointerUp() {
    pressed_ = false;
    UpdateTint();
}

void Selectable::Click() {
    if (IsInteractable()) {
        OnPointerClick();
    }
}

void Selectable::UpdateTint() {
    if (Graphic* graphic = targetGraphic_.Get()) {
        graphic->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
    }
}

}  // namespace engine
