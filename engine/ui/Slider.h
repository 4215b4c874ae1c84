#pragma once

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between a minimum and a maximum, set by pressing or dragging along the slider from
// left to right. The fill rectangle grows from the left to the value; the handle sits at it.
// Listeners hear only real changes.
class Slider : public Selectable {
    WRT_COMPONENT(Slider)
public:
    void Visit(FieldVisitor& visitor) override;

    UiEvent<float> onValueChanged;

    float MinValue() const { return minValue_; }
    void SetMinValue(float minValue);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float maxValue);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool wholeNumbers);

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* fill);
    RectTransform* HandleRect() const { return handleRect_.Get(); }
    void SetHandleRect(RectTransform* handle);

    void OnPointerDown(const Vector2& screenPoint) override;
    void OnDrag(const Vector2& screenPoint) override;

protected:
    void Awake() override;

private:
    float ClampValue(float value) const;
    // Stores the value; true when it changed.
    bool StoreValue(float value);
    void SetFromPointer(const Vector2& screenPoint);
    void UpdateVisuals();

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace engine
