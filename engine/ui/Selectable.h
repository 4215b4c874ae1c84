#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Base of the controls the pointer operates. The event system sends it the press, the drag,
// the release and, for a release over the same control, the click. It shows its state on its
// target graphic with a tint: normal, pressed or disabled.
class Selectable : public Component {
public:
    void Visit(FieldVisitor& visitor) override;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Interactable, enabled and on an active object.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsPressed() const { return pressed_; }

    // Pointer events, in screen pixels.
    virtual void OnPointerDown(const Vector2& screenPoint);
    virtual void OnDrag(const Vector2& screenPoint) { (void)screenPoint; }
    virtual void OnPointerUp();
    virtual void OnPointerClick() {}
    // What a script's press or a mapped key does: the control's click.
    void Click();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateTint();

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pressed_ = false;
};

}  // namespace engine
