#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) {
        world_->Unregister(*this, false);
    }
}

void Collider::Visit(FieldVisitor& visitor) {
    visitor.Field("isTrigger", isTrigger_);
    visitor.Field("center", center_);
    visitor.Field("material", material_);
    VisitShape(visitor);
    MarkShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ != trigger) {
        isTrigger_ = trigger;
        MarkShapeChanged();
    }
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    MarkShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    shapeChanged_ = true;
    if (owner_) {
        owner_->compoundChanged_ = true;
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Register(*this);
    }
}

void Collider::OnDisable() {
    if (world_) {
        world_->Unregister(*this, true);
    }
}

btTransform Collider::WorldPose() const {
    const Transform* transform = GetTransform();
    const Vector3 center = transform->TransformPoint(center_);
    const Quaternion rotation = transform->Rotation();
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                       btVector3(center.x, center.y, center.z));
}

ColliderVolume Collider::WorldVolume() const {
    if (shape_) {
        return ColliderVolume::FromShape(*shape_, WorldPose());
    }
    const std::unique_ptr<btCollisionShape> shape = MakeShape(GetTransform()->LossyScale());
    return ColliderVolume::FromShape(*shape, WorldPose());
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    return WorldVolume().ClosestPoint(point);
}

}  // namespace engine
