#pragma once

#include <LinearMath/btTransform.h>

#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;

// Axes along which a body may not move or turn, in world space. Flags; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// Puts its object under the physics world's control: the colliders on the object and its
// descendants become one compound that falls, collides and is pushed as a whole, and the
// object's transform follows it after every physics step.
class Rigidbody final : public Component {
    WRT_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    void Visit(FieldVisitor& visitor) override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Each step the velocity loses the fraction drag * step of itself.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Moved only by its transform; forces do nothing, other bodies bounce off it.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    // 1 along free axes, 0 along frozen ones.
    Vector3 LinearFactor() const;
    Vector3 AngularFactor() const;

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second, world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    Vector3 WorldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // A push away from `position` (lowered by `upwardsModifier`), acting at the point of this
    // body's colliders nearest to `position`, falling off linearly to nothing at `radius`.
    void AddExplosionForce(float force, const Vector3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    // Brings the Bullet body in line with the hierarchy now, for calls made between steps.
    btRigidBody* ReadyBody() const;
    void SettingsChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Velocities set while no physics world runs the body.
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};

    // Kept by the physics world.
    PhysicsWorld* world_ = nullptr;
    bool compoundChanged_ = true;
    bool inWorld_ = false;
    // A compound of the colliders' shapes, or a ring's own shape.
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btRigidBody> body_;
    // The physics frame (centre of mass, principal axes) relative to the object's frame.
    btTransform principal_ = btTransform::getIdentity();
    btVector3 inertiaPerMass_{1, 1, 1};
    Vector3 placedPosition_{0, 0, 0};
    Quaternion placedRotation_{1, 0, 0, 0};
    Vector3 placedScale_{1, 1, 1};
};

}  // namespace engine
