#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::Visit(FieldVisitor& visitor) {
    visitor.Field("uiScaleMode", uiScaleMode);
    visitor.Field("referenceResolution", referenceResolution);
    visitor.Field("matchWidthOrHeight", matchWidthOrHeight);
    visitor.Field("scaleFactor", scaleFactor);
}

Vector2 CanvasScaler::CanvasSizeFor(const Vector2& pixelSize) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) {
        return pixelSize / (scaleFactor > 0 ? scaleFactor : 1.0f);
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixelSize.x <= 0 ||
        pixelSize.y <= 0) {
        return pixelSize;
    }
    // The picture's size against the reference's, per side, and the one scale both sides take.
    const Vector2 ratio = pixelSize / referenceResolution;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float scale = ratio.x == ratio.y
                            ? ratio.x
                            : std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), match));
    return referenceResolution * (ratio / scale);
}

}  // namespace engine
