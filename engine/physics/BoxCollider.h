#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box, axis-aligned in its object's own frame.
class BoxCollider final : public Collider {
    WRT_COMPONENT(BoxCollider)
public:
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);

    ColliderShape ShapeAt(const Vector3& worldScale) const override;

protected:
    void VisitShape(FieldVisitor& visitor) override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
