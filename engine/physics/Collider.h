#pragma once

#include <LinearMath/btTransform.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderVolume.h"
#include "engine/physics/PhysicMaterial.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A solid or trigger volume on a game object. The colliders on a rigid body's object and on its
// descendants move with that body as one compound; a collider with no body above it is static.
// Works without a physics world (it simply takes no part until one runs).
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
    Rigidbody* AttachedRigidbody() const { return owner_; }

    // The point of this collider nearest to `point`, in world space; `point` when inside.
    Vector3 ClosestPoint(const Vector3& point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The collider's solid at the given world scale, centred on its own origin.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& worldScale) const = 0;
    virtual void VisitShape(FieldVisitor& visitor) = 0;
    // Call after a change of size: the physics world rebuilds the shape before its next step.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // One link between this collider and the body that owns it, as last seen; a change of any
    // of them means the compound no longer matches the hierarchy.
    struct LinkSnapshot {
        Transform* transform;
        Transform* parent;
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
        // Inline: every step asks it of every collider of every body.
        bool Matches() const {
            return transform->Parent() == parent && transform->LocalPosition() == localPosition &&
                   transform->LocalRotation() == localRotation &&
                   transform->LocalScale() == localScale;
        }
    };

    // The collider's placement in world space (centre offset applied, no scale).
    btTransform WorldPose() const;
    ColliderVolume WorldVolume() const;

    bool isTrigger_ = false;
    PhysicMaterial material_;
    Vector3 center_{0, 0, 0};

    // Kept by the physics world.
    PhysicsWorld* world_ = nullptr;
    Rigidbody* owner_ = nullptr;
    bool shapeChanged_ = true;
    std::unique_ptr<btCollisionShape> shape_;
    // Standalone object: a static solid, or any trigger (a trigger of a body follows the body).
    std::unique_ptr<btCollisionObject> object_;
    // Placement relative to the owner's physics frame, for a trigger that follows a body.
    btTransform bodyLocal_ = btTransform::getIdentity();
    std::vector<LinkSnapshot> links_;
    Matrix4 staticPlacement_{0.0f};
    Transform* staticParent_ = nullptr;
};

}  // namespace engine
