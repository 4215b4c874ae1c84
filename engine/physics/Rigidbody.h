#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsId.h"

namespace engine {

struct BodyRecord;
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
// descendants become one solid that falls, collides and is pushed as a whole, and the object's
// transform follows it after every physics step. It keeps its settings and its id in the
// running world; the world keeps the simulated body.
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
    // Both velocities at once, as surroundings such as water change them: an awake body is not
    // held awake by it (it falls asleep once it has been slow for long enough), a sleeping one
    // is left alone.
    void SetVelocitiesWithoutWaking(const Vector3& velocity, const Vector3& angularVelocity);
    bool IsSleeping() const;
    void WakeUp();

    // A push through the centre of mass. The same push step after step (a steady pull) keeps a
    // body at rest asleep: whatever it rests against holds it against that push. Any other push
    // wakes it.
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

    // The world's record, brought in line with the hierarchy now, for calls made between
    // steps; null outside a world.
    BodyRecord* ReadyRecord() const;
    BodyRecord* Record() const;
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

    // Set by the physics world while the body takes part in it.
    PhysicsWorld* world_ = nullptr;
    BodyId id_;
};

}  // namespace engine
