#include "engine/physics/Rigidbody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/BulletConversions.h"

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
    if (world_ && body_) {
        world_->ApplySettings(*this);
    }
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
    return body_ ? ToVector(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity * LinearFactor();
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(ToBullet(velocity_));
        body_->activate();
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return body_ ? ToVector(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity * AngularFactor();
    if (body_ && !isKinematic_) {
        body_->setAngularVelocity(ToBullet(angularVelocity_));
        body_->activate();
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (const btRigidBody* body = ReadyBody()) {
        return ToVector(body->getCenterOfMassPosition());
    }
    return GetTransform()->Position();
}

bool Rigidbody::IsSleeping() const {
    return body_ && !body_->isActive();
}

void Rigidbody::WakeUp() {
    if (body_) {
        body_->activate(true);
    }
}

btRigidBody* Rigidbody::ReadyBody() const {
    if (!world_) {
        return nullptr;
    }
    world_->PrepareBody(const_cast<Rigidbody&>(*this));
    return body_.get();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!body_ || isKinematic_) {
        return;
    }
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* body = ReadyBody();
    if (!body || isKinematic_) {
        return;
    }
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
    btRigidBody* body = ReadyBody();
    if (!body || isKinematic_) {
        return;
    }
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
    btRigidBody* body = ReadyBody();
    if (!body || isKinematic_) {
        return;
    }
    const Vector3 centreOfMass = ToVector(body->getCenterOfMassPosition());
    Vector3 nearest = centreOfMass;
    float nearestDistance = glm::length(centreOfMass - position);
    bool first = true;
    ForEachSolid(*shape_, body->getWorldTransform(), [&](Collider&, const ColliderVolume& volume) {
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
