#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The UI lives on the main thread.
std::uint64_t lastScalerVersion = 0;

}  // namespace

// Through the setters, so that settings read in move the version on.
void CanvasScaler::Visit(FieldVisitor& visitor) {
    CanvasScaleMode mode = uiScaleMode_;
    Vector2 resolution = referenceResolution_;
    float match = matchWidthOrHeight_;
    float factor = scaleFactor_;
    visitor.Field("uiScaleMode", mode);
    visitor.Field("referenceResolution", resolution);
    visitor.Field("matchWidthOrHeight", match);
    visitor.Field("scaleFactor", factor);
    SetUiScaleMode(mode);
    SetReferenceResolution(resolution);
    SetMatchWidthOrHeight(match);
    SetScaleFactor(factor);
}

std::uint64_t CanvasScaler::NextVersion() {
    return ++lastScalerVersion;
}

template <class T>
void CanvasScaler::Change(T& setting, const T& value) {
    if (!(setting == value)) {
        setting = value;
        version_ = NextVersion();
    }
}

void CanvasScaler::SetUiScaleMode(CanvasScaleMode mode) {
    Change(uiScaleMode_, mode);
}

void CanvasScaler::SetReferenceResolution(const Vector2& resolution) {
    Change(referenceResolution_, resolution);
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    Change(matchWidthOrHeight_, match);
}

void CanvasScaler::SetScaleFactor(float factor) {
    Change(scaleFactor_, factor);
}

Vector2 CanvasScaler::CanvasSizeFor(const Vector2& pixelSize) const {
    if (uiScaleMode_ == CanvasScaleMode::ConstantPixelSize) {
        return pixelSize / (scaleFactor_ > 0 ? scaleFactor_ : 1.0f);
    }
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || pixelSize.x <= 0 ||
        pixelSize.y <= 0) {
        return pixelSize;
    }
    // The picture's size against the reference's, per side, and the one scale both sides take.
    const Vector2 ratio = pixelSize / referenceResolution_;
    const float match = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
    const float scale = ratio.x == ratio.y
                            ? ratio.x
                            : std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), match));
    return referenceResolution_ * (ratio / scale);
}

}  // namespace engine
