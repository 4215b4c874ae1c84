#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// An on/off control: a click flips it. Its check graphic is shown while it is on. Listeners hear
// only real changes.
class Toggle : public Selectable {
    WRT_COMPONENT(Toggle)
public:
    void Visit(FieldVisitor& visitor) override;

    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Graphic* CheckGraphic() const { return graphic_.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    void OnPointerClick() override;

protected:
    void Awake() override;

private:
    void ShowState();

    bool isOn_ = true;
    Ref<Graphic> graphic_;
};

}  // namespace engine
