#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/physics/ColliderVolume.h"
#include "engine/physics/detail/BulletConversions.h"
#include "engine/physics/detail/RingShape.h"

namespace engine {

class Collider;

// The collider a shape was made for (its user pointer); a ring's shape answers with its first
// ball, whose surface all its balls share.
inline Collider* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// Calls `visit(collider, volume)` for every solid collider of a body whose shape (a compound of
// its colliders, or a RingShape) stands at `pose`.
template <class Visit>
void ForEachSolid(const btCollisionShape& bodyShape, const btTransform& pose, Visit&& visit) {
    if (const RingShape* ring = RingShape::Of(bodyShape)) {
        for (int i = 0; i < ring->Count(); ++i) {
            visit(*ring->ColliderOf(i),
                  ColliderVolume::Ball(ToVector(pose * ring->Centre(i)), ring->Radius()));
        }
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(bodyShape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound.getChildShape(i);
        visit(*ColliderOfShape(child),
              ColliderVolume::FromShape(*child, pose * compound.getChildTransform(i)));
    }
}

}  // namespace engine
