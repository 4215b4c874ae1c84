#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSpace.h"

namespace engine {

void Slider::Visit(FieldVisitor& visitor) {
    Selectable::Visit(visitor);
    visitor.Field("minValue", minValue_);
    visitor.Field("maxValue", maxValue_);
    visitor.Field("wholeNumbers", wholeNumbers_);
    visitor.Field("value", value_);
    visitor.Field("fillRect", fillRect_);
    visitor.Field("handleRect", handleRect_);
    value_ = ClampValue(value_);
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    if (!std::isfinite(value)) {
        value = low;
    }
    value = std::clamp(value, low, high);
    return wholeNumbers_ ? std::round(value) : value;
}

bool Slider::StoreValue(float value) {
    const float clamped = ClampValue(value);
    if (clamped == value_) {
        return false;
    }
    value_ = clamped;
    UpdateVisuals();
    return true;
}

void Slider::SetValue(float value) {
    if (StoreValue(value)) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::SetValueWithoutNotify(float value) {
    StoreValue(value);
}

void Slider::SetMinValue(float minValue) {
    minValue_ = minValue;
    SetValue(value_);
    UpdateVisuals();
}

void Slider::SetMaxValue(float maxValue) {
    maxValue_ = maxValue;
    SetValue(value_);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    SetValue(value_);
}

float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_) {
        return 0;
    }
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* fill) {
    fillRect_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handleRect_ = handle;
    UpdateVisuals();
}

void Slider::OnPointerDown(const Vector2& screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    if (IsInteractable()) {
        SetFromPointer(screenPoint);
    }
}

void Slider::OnDrag(const Vector2& screenPoint) {
    if (IsInteractable()) {
        SetFromPointer(screenPoint);
    }
}

void Slider::SetFromPointer(const Vector2& screenPoint) {
    // The handle travels across its parent's rectangle; without a handle, the slider's own.
    const RectTransform* area = dynamic_cast<const RectTransform*>(GetTransform());
    if (const RectTransform* handle = handleRect_.Get()) {
        if (const auto* parent = dynamic_cast<const RectTransform*>(handle->Parent())) {
            area = parent;
        }
    }
    if (!area || area->GetRect().width <= 0) {
        return;
    }
    const Vector2 local = UiSpace::ScreenToLocalPoint(*area, screenPoint);
    const Rect& r = area->GetRect();
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
    const float fraction = NormalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        fill->SetAnchorMin({0, fill->AnchorMin().y});
        fill->SetAnchorMax({fraction, fill->AnchorMax().y});
    }
    if (RectTransform* handle = handleRect_.Get()) {
        handle->SetAnchorMin({fraction, handle->AnchorMin().y});
        handle->SetAnchorMax({fraction, handle->AnchorMax().y});
    }
}

}  // namespace engine
