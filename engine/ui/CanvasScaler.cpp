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

float CanvasScaler::ScaleFactorFor(const Vector2& pixelSize) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixelSize.x <= 0 ||
        pixelSize.y <= 0) {
        return 1;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(pixelSize.x / referenceResolution.x);
    const float logHeight = std::log2(pixelSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
