#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// How many pixels one canvas unit takes. Scaling with the screen size keeps the layout made for
// the reference resolution: width and height are matched in log space, so a screen twice as
// wide and half as high as the reference scales by 1 at a match of 0.5.
class CanvasScaler : public Component {
    WRT_COMPONENT(CanvasScaler)
public:
    void Visit(FieldVisitor& visitor) override;

    CanvasScaleMode UiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(CanvasScaleMode mode);
    const Vector2& ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& resolution);
    // 0 matches the width, 1 the height.
    float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    // For ConstantPixelSize.
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    // Moves on with every change of the settings above: a canvas fitted with this scaler's
    // version is still fitted while the two agree.
    std::uint64_t Version() const { return version_; }

    // The canvas's size in its own units on a picture of `pixelSize` pixels. A picture of the
    // reference resolution's shape, at any size, gets exactly the reference resolution, so a
    // layout does not move by a rounding between windows of one shape.
    Vector2 CanvasSizeFor(const Vector2& pixelSize) const;

private:
    static std::uint64_t NextVersion();
    template <class T>
    void Change(T& setting, const T& value);

    CanvasScaleMode uiScaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080, 1920};
    float matchWidthOrHeight_ = 0.5f;
    float scaleFactor_ = 1;
    std::uint64_t version_ = NextVersion();
};

}  // namespace engine
