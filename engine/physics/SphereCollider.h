#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A ball; under a non-uniform scale it takes the largest axis.
class SphereCollider final : public Collider {
    WRT_COMPONENT(SphereCollider)
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape ShapeAt(const Vector3& worldScale) const override;

protected:
    void VisitShape(FieldVisitor& visitor) override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
