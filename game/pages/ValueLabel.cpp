#include "game/pages/ValueLabel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

void ValueLabel::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("slider", slider);
    visitor.Field("toggle", toggle);
    visitor.Field("format", format);
}

std::string ValueLabel::Describe() const {
    if (const engine::Toggle* state = toggle.Get()) {
        return state->IsOn() ? "On" : "Off";
    }
    const engine::Slider* control = slider.Get();
    if (!control) {
        return "";
    }
    char text[32];
    if (format == "factor") {
        std::snprintf(text, sizeof text, "%.1fx", static_cast<double>(control->Value()));
    } else {
        std::snprintf(text, sizeof text, "%d%%",
                      static_cast<int>(std::lround(control->Value() * 100.0f)));
    }
    return text;
}

void ValueLabel::LateUpdate() {
    engine::Text* label = GetGameObject()->GetComponent<engine::Text>();
    if (!label) {
        return;
    }
    const std::string now = Describe();
    if (label->GetText() != now) {
        label->SetText(now);
    }
}
