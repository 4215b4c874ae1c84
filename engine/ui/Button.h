#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that runs its click listeners, in the order added, when it is clicked while
// interactable.
class Button : public Selectable {
    WRT_COMPONENT(Button)
public:
    UiEvent<> onClick;

    void OnPointerClick() override;
};

}  // namespace engine
