#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Visit(FieldVisitor& visitor) {
    Selectable::Visit(visitor);
    visitor.Field("isOn", isOn_);
    visitor.Field("graphic", graphic_);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    graphic_ = graphic;
    ShowState();
}

void Toggle::OnPointerClick() {
    if (IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::ShowState() {
    if (Graphic* graphic = graphic_.Get()) {
        graphic->SetEnabled(isOn_);
    }
}

}  // namespace engine
