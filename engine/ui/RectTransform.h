#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"

namespace engine {

// An axis-aligned box in some local space.
struct UiBounds {
    Vector3 min{0};
    Vector3 max{0};
};

// The placement of a UI element: a rectangle anchored to its parent's rectangle. The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of the element's own rectangle;
// the anchored position is the pivot's offset from the anchor reference point; the size delta is
// what the rectangle adds to the anchors' span. It replaces the object's plain transform and
// keeps the transform's local position in step, so the usual transform calls still work (writing
// the local position moves the anchored position with it).
class RectTransform : public Transform {
    WRT_COMPONENT(RectTransform)
public:
    void Visit(FieldVisitor& visitor) override;

    const Vector2& AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& anchor);
    const Vector2& AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& anchor);
    const Vector2& Pivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot);
    const Vector2& AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& position);
    const Vector2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& size);

    // The rectangle in the element's own local space: (x, y) is its lower left corner relative
    // to the pivot.
    const Rect& GetRect() const { return rect_; }
    Vector2 Size() const { return {rect_.width, rect_.height}; }
    // Moves on each time the anchors, pivot, anchored position or size delta are set or the
    // rectangle is laid out again.
    std::uint64_t LayoutVersion() const { return layoutVersion_; }

    // Corners in order lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // The axis-aligned box around `child`'s rectangle, in `root`'s local space.
    static UiBounds CalculateRelativeBounds(const Transform& root, const RectTransform& child);

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    const Rect* ParentRect() const;
    Vector2 AnchorReference() const;
    // Recomputes the rectangle and the local position; children follow a changed rectangle.
    void ApplyLayout();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Rect rect_{-50, -50, 100, 100};
    // The local position the layout last wrote; anything else was written from outside.
    Vector2 appliedLocal_{0, 0};
    std::uint64_t layoutVersion_ = 0;
    bool laidOut_ = false;
    bool applying_ = false;
};

}  // namespace engine
