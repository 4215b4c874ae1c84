#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/ColliderVolume.h"
#include "engine/physics/PhysicsWorld.h"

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
    if (world_) {
        world_->ColliderChanged(id_);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return world_ ? world_->OwnerOf(id_) : nullptr;
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    const Transform* transform = GetTransform();
    const ColliderVolume volume =
        ColliderVolume::Of(ShapeAt(transform->LossyScale()), transform->TransformPoint(center_),
                           transform->Rotation());
    return volume.ClosestPoint(point);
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

}  // namespace engine
