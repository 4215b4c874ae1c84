#include "game/pages/HollowOutMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSpace.h"

namespace {

// Closer than 0.00001 counts as the same point.
bool SamePoint(const engine::Vector3& a, const engine::Vector3& b) {
    const engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

const engine::Vector3 kNoCorner{0, 0, 0};

}  // namespace

void HollowOutMask::Awake() {
    MeshGraphic::Awake();
    _cacheTrans = GetGameObject()->GetTransform();
}

void HollowOutMask::Update() {
    _canRefresh = true;
    _RefreshView();
}

void HollowOutMask::SetTarget(engine::RectTransform* target) {
    _canRefresh = true;
    _target = target;
    _RefreshView();
}

void HollowOutMask::_RefreshView() {
    if (!_canRefresh) {
        return;
    }
    _canRefresh = false;
    engine::RectTransform* target = _target.Get();
    engine::Transform* self = _cacheTrans.Get();
    if (!target || !self) {
        _SetTarget(kNoCorner, kNoCorner);
        SetVerticesDirty();
        return;
    }
    const engine::UiBounds bounds = engine::RectTransform::CalculateRelativeBounds(*self, *target);
    _SetTarget(bounds.min, bounds.max);
}

void HollowOutMask::_SetTarget(const engine::Vector3& tarMin, const engine::Vector3& tarMax) {
    if (SamePoint(tarMin, _targetMin) && SamePoint(tarMax, _targetMax)) {
        return;
    }
    _targetMin = tarMin;
    _targetMax = tarMax;
    SetVerticesDirty();
}

bool HollowOutMask::HasHole() const {
    return !(SamePoint(_targetMin, kNoCorner) && SamePoint(_targetMax, kNoCorner));
}

void HollowOutMask::OnPopulateMesh(engine::UiMesh& mesh) {
    if (!HasHole()) {
        MeshGraphic::OnPopulateMesh(mesh);
        return;
    }
    mesh.Clear();
    const engine::Rect rect = GetRectTransform()->GetRect();
    const float left = rect.x;
    const float right = rect.x + rect.width;
    const float bottom = rect.y;
    const float top = rect.y + rect.height;
    const engine::Color& color = GetColor();
    // Outer corners 0..3 and hole corners 4..7, each clockwise from the top left.
    mesh.AddVertex({left, top, 0}, color);
    mesh.AddVertex({right, top, 0}, color);
    mesh.AddVertex({right, bottom, 0}, color);
    mesh.AddVertex({left, bottom, 0}, color);
    mesh.AddVertex({_targetMin.x, _targetMax.y, 0}, color);
    mesh.AddVertex({_targetMax.x, _targetMax.y, 0}, color);
    mesh.AddVertex({_targetMax.x, _targetMin.y, 0}, color);
    mesh.AddVertex({_targetMin.x, _targetMin.y, 0}, color);
    // Four bands around the hole: top, right, bottom, left.
    mesh.AddTriangle(4, 0, 1);
    mesh.AddTriangle(4, 1, 5);
    mesh.AddTriangle(5, 1, 2);
    mesh.AddTriangle(5, 2, 6);
    mesh.AddTriangle(6, 2, 3);
    mesh.AddTriangle(6, 3, 7);
    mesh.AddTriangle(7, 3, 0);
    mesh.AddTriangle(7, 0, 4);
}

bool HollowOutMask::IsRaycastLocationValid(const engine::Vector2& screenPoint) const {
    const engine::RectTransform* target = _target.Get();
    return !target || !engine::UiSpace::RectangleContainsScreenPoint(*target, screenPoint);
}
