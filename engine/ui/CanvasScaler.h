#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// What decides a scaler's canvas size, all in one value to keep and compare.
struct CanvasScalerSettings {
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{0};
    float matchWidthOrHeight = 0;
    float scaleFactor = 0;
    bool operator==(const CanvasScalerSettings&) const = default;
};

// How many pixels one canvas unit takes. Scaling with the screen size keeps the layout made for
// the reference resolution: width and height are matched in log space, so a screen twice as
// wide and half as high as the reference scales by 1 at a match of 0.5.
class CanvasScaler : public Component {
    WRT_COMPONENT(CanvasScaler)
public:
    void Visit(FieldVisitor& visitor) override;

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;  // for ConstantPixelSize

    // The canvas's size in its own units on a picture of `pixelSize` pixels. A picture of the
    // reference resolution's shape, at any size, gets exactly the reference resolution, so a
    // layout does not move by a rounding between windows of one shape.
    Vector2 CanvasSizeFor(const Vector2& pixelSize) const;
    CanvasScalerSettings Settings() const {
        return {uiScaleMode, referenceResolution, matchWidthOrHeight, scaleFactor};
    }
};

}  // namespace engine
