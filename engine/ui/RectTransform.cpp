#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/ComponentCast.h"
#include "engine/ui/UiStats.h"

namespace engine {

void RectTransform::Visit(FieldVisitor& visitor) {
    // The local position read here is overwritten by the anchored layout below.
    applying_ = true;
    Transform::Visit(visitor);
    applying_ = false;
    visitor.Field("anchorMin", anchorMin_);
    visitor.Field("anchorMax", anchorMax_);
    visitor.Field("pivot", pivot_);
    visitor.Field("anchoredPosition", anchoredPosition_);
    visitor.Field("sizeDelta", sizeDelta_);
    laidOut_ = true;
    ApplyLayout();
}

void RectTransform::SetAnchorMin(const Vector2& anchor) {
    anchorMin_ = anchor;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
    anchorMax_ = anchor;
    ApplyLayout();
}

void RectTransform::SetPivot(const Vector2& pivot) {
    pivot_ = pivot;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    anchoredPosition_ = position;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(const Vector2& size) {
    sizeDelta_ = size;
    ApplyLayout();
}

const Rect* RectTransform::ParentRect() const {
    const RectTransform* parent = ComponentCast<RectTransform>(Parent());
    return parent ? &parent->rect_ : nullptr;
}

Vector2 RectTransform::AnchorReference() const {
    const Rect* parent = ParentRect();
    if (!parent) {
        return {0, 0};
    }
    const Vector2 fraction = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return Vector2(parent->x, parent->y) + Vector2(parent->width, parent->height) * fraction;
}

void RectTransform::ApplyLayout() {
    laidOut_ = true;
    ++layoutVersion_;
    ++UiStats::Counters().layouts;
    const Rect* parent = ParentRect();
    const Vector2 parentSize = parent ? Vector2(parent->width, parent->height) : Vector2(0);
    const Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    const Rect rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    const bool rectChanged = !(rect == rect_);
    rect_ = rect;

    const Vector2 local = AnchorReference() + anchoredPosition_;
    appliedLocal_ = local;
    const Vector3 current = LocalPosition();
    if (current.x != local.x || current.y != local.y) {
        applying_ = true;
        SetLocalPosition({local.x, local.y, current.z});
        applying_ = false;
    }
    if (rectChanged) {
        for (Transform* child : Children()) {
            if (auto* rectChild = dynamic_cast<RectTransform*>(child)) {
                rectChild->ApplyLayout();
            }
        }
    }
}

void RectTransform::OnTransformChanged() {
    if (applying_) {
        return;
    }
    const Vector2 local(LocalPosition());
    if (!laidOut_ || local != appliedLocal_) {
        // Someone placed the element through the plain transform: keep it where they put it.
        anchoredPosition_ = local - AnchorReference();
        ApplyLayout();
    }
}

void RectTransform::OnParentChanged() {
    ApplyLayout();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const float x0 = rect_.x;
    const float y0 = rect_.y;
    const float x1 = rect_.x + rect_.width;
    const float y1 = rect_.y + rect_.height;
    return {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x1, y0, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4 toWorld = LocalToWorldMatrix();
    for (Vector3& corner : corners) {
        corner = Vector3(toWorld * Vector4(corner, 1));
    }
    return corners;
}

UiBounds RectTransform::CalculateRelativeBounds(const Transform& root, const RectTransform& child) {
    const Matrix4 toRoot = root.WorldToLocalMatrix() * child.LocalToWorldMatrix();
    UiBounds bounds{Vector3(std::numeric_limits<float>::max()),
                    Vector3(std::numeric_limits<float>::lowest())};
    for (const Vector3& corner : child.GetLocalCorners()) {
        const Vector3 inRoot(toRoot * Vector4(corner, 1));
        bounds.min = glm::min(bounds.min, inRoot);
        bounds.max = glm::max(bounds.max, inRoot);
    }
    return bounds;
}

}  // namespace engine
