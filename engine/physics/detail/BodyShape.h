#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <memory>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/ColliderVolume.h"
#include "engine/physics/detail/BulletConversions.h"
#include "engine/physics/detail/RingShape.h"

namespace engine {

struct ColliderRecord;

// Bullet's shape for a collider's solid; its user pointer is left for the caller to set.
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);

// The volume of a sphere or box shape placed at `pose`.
ColliderVolume VolumeOf(const btCollisionShape& shape, const btTransform& pose);

// A body's solid from its colliders' shapes, placed in `placed` about the object's frame and
// moved by `fromPrincipal` into the body's physics frame: a ring of equal balls gets the ring's
// own shape and collision path, anything else a compound of the same shapes.
std::unique_ptr<btCollisionShape> MakeBodyShape(btCompoundShape& placed,
                                                const btTransform& fromPrincipal);

// The record of the collider a shape was made for (its user pointer); a ring's shape answers
// with its first ball, whose surface all its balls share.
inline ColliderRecord* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderRecord*>(shape->getUserPointer()) : nullptr;
}

// Surfaces meet as the average of their friction and of their bounciness, each side using the
// material of the collider whose shape touches (a compound's child, a ring's balls).
void CombineSurfaces(btManifoldPoint& point, const btCollisionShape* a, const btCollisionShape* b);

// Calls `visit(volume)` for every solid collider of a body whose shape (a compound of its
// colliders, or a RingShape) stands at `pose`.
template <class Visit>
void ForEachSolid(const btCollisionShape& bodyShape, const btTransform& pose, Visit&& visit) {
    if (const RingShape* ring = RingShape::Of(bodyShape)) {
        for (int i = 0; i < ring->Count(); ++i) {
            visit(ColliderVolume::Ball(ToVector(pose * ring->Centre(i)), ring->Radius()));
        }
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(bodyShape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        visit(VolumeOf(*compound.getChildShape(i), pose * compound.getChildTransform(i)));
    }
}

}  // namespace engine
