#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsId.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A solid or trigger volume on a game object. The colliders on a rigid body's object and on its
// descendants move with that body as one solid; a collider with no body above it is static.
// It keeps its settings and its id in the running physics world, which keeps the rest; it
// works without a world (it simply takes no part until one runs).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    void Visit(FieldVisitor& visitor) override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const PhysicMaterial& Material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);
    // In the object's own units, before its scale.
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    // The body this collider moves with, null for a static collider or outside a physics world.
    Rigidbody* AttachedRigidbody() const;

    // The point of this collider nearest to `point`, in world space; `point` when inside.
    Vector3 ClosestPoint(const Vector3& point) const;

    // The collider's solid at the given world scale, centred on its own origin.
    virtual ColliderShape ShapeAt(const Vector3& worldScale) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    virtual void VisitShape(FieldVisitor& visitor) = 0;
    // Call after a change of size: the physics world rebuilds the shape before its next step.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    PhysicMaterial material_;
    Vector3 center_{0, 0, 0};

    // Set by the physics world while the collider takes part in it.
    PhysicsWorld* world_ = nullptr;
    ColliderId id_;
};

}  // namespace engine
