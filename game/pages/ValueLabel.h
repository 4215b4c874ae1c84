#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

// Shows the value of a slider or the state of a toggle in its object's text, and follows it:
// a slider as a percentage ("percent", the volumes) or as a factor ("factor", "1.0x"), a toggle
// as "On" or "Off".
class ValueLabel : public engine::Component {
    WRT_COMPONENT(ValueLabel)
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Toggle> toggle;
    std::string format = "percent";

    void Visit(engine::FieldVisitor& visitor) override;

    // The text for the control's value now.
    std::string Describe() const;

protected:
    void LateUpdate() override;
};
