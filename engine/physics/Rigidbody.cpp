#include "engine/physics/Rigidbody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/BulletConversions.h"
#include "engine/physics/detail/Records.h"

namespace engine {

namespace {

constexpr float kMinimumMass = 1e-7f;

// The world-space inertia tensor times `vector`: turns an angular acceleration into a torque.
btVector3 TimesWorldInertia(const btRigidBody& body, const btVector3& vector) {
    const btVector3& inverse = body.getInvInertiaDiagLocal();
    const auto invert = [](btScalar value) { return value > 0 ? 1 / value : btScalar(0); };
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    const btVector3 local = vector * basis;  // into the body's principal axes
    const btVector3 scaled(local.x() * invert(inverse.x()), local.y() * invert(inverse.y()),
                           local.z() * invert(inverse.z()));
    return basis * scaled;
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) {
        world_->Unregister(*this);
    }
}

void Rigidbody::Visit(FieldVisitor& visitor) {
    visitor.Field("mass", mass_);
    visitor.Field("drag", drag_);
    visitor.Field("angularDrag", angularDrag_);
    visitor.Field("useGravity", useGravity_);
    visitor.Field("isKinematic", isKinematic_);
    visitor.Field("constraints", constraints_);
    SettingsChanged();
}

void Rigidbody::SettingsChanged() {
    mass_ = std::max(mass_, kMinimumMass);
    if (BodyRecord* record = Record()) {
        world_->ApplySettings(*record);
    }
}

BodyRecord* Rigidbody::Record() const {
    return world_ ? world_->Find(id_) : nullptr;
}

BodyRecord* Rigidbody::ReadyRecord() const {
    BodyRecord* record = Record();
    if (record) {
        world_->PrepareBody(*record);
    }
    return record;
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    SettingsChanged();
}

Vector3 Rigidbody::LinearFactor() const {
    using C = RigidbodyConstraints;
    return {HasFlag(constraints_, C::FreezePositionX) ? 0.0f : 1.0f,
            HasFlag(constraints_, C::FreezePositionY) ? 0.0f : 1.0f,
            HasFlag(constraints_, C::FreezePositionZ) ? 0.0f : 1.0f};
}

Vector3 Rigidbody::AngularFactor() const {
    using C = RigidbodyConstraints;
    return {HasFlag(constraints_, C::FreezeRotationX) ? 0.0f : 1.0f,
            HasFlag(constraints_, C::FreezeRotationY) ? 0.0f : 1.0f,
            HasFlag(constraints_, C::FreezeRotationZ) ? 0.0f : 1.0f};
}

Vector3 Rigidbody::Velocity() const {
    const BodyRecord* record = Record();
    return record ? ToVector(record->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity * LinearFactor();
    BodyRecord* record = Record();
    if (record && !isKinematic_) {
        record->body->setLinearVelocity(ToBullet(velocity_));
        record->body->activate();
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    const BodyRecord* record = Record();
    return record ? ToVector(record->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity * AngularFactor();
    BodyRecord* record = Record();
    if (record && !isKinematic_) {
        record->body->setAngularVelocity(ToBullet(angularVelocity_));
        record->body->activate();
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (const BodyRecord* record = ReadyRecord()) {
        return ToVector(record->body->getCenterOfMassPosition());
    }
    return GetTransform()->Position();
}

void Rigidbody::SetVelocitiesWithoutWaking(const Vector3& velocity,
                                           const Vector3& angularVelocity) {
    BodyRecord* record = Record();
    if (!record) {
        velocity_ = velocity * LinearFactor();
        angularVelocity_ = angularVelocity * AngularFactor();
        return;
    }
    btRigidBody& body = *record->body;
    if (isKinematic_ || !body.isActive()) {
        return;
    }
    body.setLinearVelocity(ToBullet(velocity * LinearFactor()));
    body.setAngularVelocity(ToBullet(angularVelocity * AngularFactor()));
}

bool Rigidbody::IsSleeping() const {
    const BodyRecord* record = Record();
    return record && !record->body->isActive();
}

void Rigidbody::WakeUp() {
    if (BodyRecord* record = Record()) {
        record->body->activate(true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    BodyRecord* record = Record();
    if (!record || isKinematic_) {
        return;
    }
    btRigidBody& body = *record->body;
    const btVector3 f = ToBullet(force);
    BodyRecord::Push& last = record->lastPush;
    const bool steady = last.known && last.mode == mode && last.amount == f;
    last = {true, mode, f};
    if (!steady) {
        body.activate();
    } else if (!body.isActive()) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f * mass_);
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    BodyRecord* record = ReadyRecord();
    if (!record || isKinematic_) {
        return;
    }
    btRigidBody* body = record->body.get();
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body->applyTorque(TimesWorldInertia(*body, t));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->applyTorqueImpulse(TimesWorldInertia(*body, t));
            break;
    }
    body->activate();
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    BodyRecord* record = ReadyRecord();
    if (!record || isKinematic_) {
        return;
    }
    btRigidBody* body = record->body.get();
    const btVector3 f = ToBullet(force);
    const btVector3 lever = ToBullet(position) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, lever);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * mass_, lever);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, lever);
            break;
        case ForceMode::VelocityChange:
            body->applyImpulse(f * mass_, lever);
            break;
    }
    body->activate();
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    BodyRecord* record = ReadyRecord();
    if (!record || isKinematic_) {
        return;
    }
    const btRigidBody* body = record->body.get();
    const Vector3 centreOfMass = ToVector(body->getCenterOfMassPosition());
    Vector3 nearest = centreOfMass;
    float nearestDistance = glm::length(centreOfMass - position);
    bool first = true;
    ForEachSolid(*record->shape, body->getWorldTransform(), [&](const ColliderVolume& volume) {
        const Vector3 point = volume.ClosestPoint(position);
        const float distance = glm::length(point - position);
        if (first || distance < nearestDistance) {
            nearest = point;
            nearestDistance = distance;
            first = false;
        }
    });
    if (radius > 0 && nearestDistance > radius) {
        return;
    }
    const float strength = radius > 0 ? force * (1.0f - nearestDistance / radius) : force;
    const Vector3 origin = position - Vector3(0, upwardsModifier, 0);
    Vector3 direction = nearest - origin;
    if (glm::dot(direction, direction) < 1e-12f) {
        direction = centreOfMass - origin;
    }
    if (glm::dot(direction, direction) < 1e-12f) {
        direction = math::Up();
    }
    AddForceAtPosition(glm::normalize(direction) * strength, nearest, mode);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Register(*this);
    }
}

void Rigidbody::OnDisable() {
    if (world_) {
        world_->Unregister(*this);
    }
}

}  // namespace engine
