#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RectTransform.h"

// Covers its rectangle except a rectangular hole over a target element, and takes pointer
// presses everywhere but inside the hole, so only the element beneath the hole can be pressed.
// The hole follows the target every frame; the mesh is rebuilt only when the hole moved.
class HollowOutMask : public engine::MeshGraphic {
    WRT_COMPONENT(HollowOutMask)
public:
    void SetTarget(engine::RectTransform* target);
    engine::RectTransform* Target() const { return _target.Get(); }
    const engine::Vector3& TargetMin() const { return _targetMin; }
    const engine::Vector3& TargetMax() const { return _targetMax; }

    // True (the press is the mask's) outside the target's rectangle, or everywhere without one.
    bool IsRaycastLocationValid(const engine::Vector2& screenPoint) const override;

protected:
    void Awake() override;
    void Update() override;
    void OnPopulateMesh(engine::UiMesh& mesh) override;

private:
    void _RefreshView();
    void _SetTarget(const engine::Vector3& tarMin, const engine::Vector3& tarMax);
    bool HasHole() const;

    engine::Ref<engine::RectTransform> _target;
    engine::Vector3 _targetMin{0, 0, 0};
    engine::Vector3 _targetMax{0, 0, 0};
    bool _canRefresh = true;
    engine::Ref<engine::Transform> _cacheTrans;
};
