#include "engine/physics/detail/BodyShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/Records.h"

namespace engine {

namespace {
// Bullet keeps a collision margin inside a box; a thin box needs a thinner one.
constexpr float kDefaultBoxMargin = 0.04f;
}  // namespace

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape) {
    if (shape.kind == ColliderShape::Kind::Sphere) {
        return std::make_unique<btSphereShape>(shape.radius);
    }
    const Vector3& half = shape.halfExtents;
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(std::min(kDefaultBoxMargin, std::min({half.x, half.y, half.z}) * 0.5f));
    return box;
}

ColliderVolume VolumeOf(const btCollisionShape& shape, const btTransform& pose) {
    ColliderVolume volume;
    volume.center = ToVector(pose.getOrigin());
    const btMatrix3x3& basis = pose.getBasis();
    for (int i = 0; i < 3; ++i) {
        volume.axes[i] = ToVector(basis.getColumn(i));
    }
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        volume.kind = ColliderVolume::Kind::Box;
        volume.halfExtents =
            ToVector(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
    } else {
        volume.kind = ColliderVolume::Kind::Sphere;
        volume.radius = static_cast<const btSphereShape&>(shape).getRadius();
    }
    return volume;
}

void CombineSurfaces(btManifoldPoint& point, const btCollisionShape* a, const btCollisionShape* b) {
    const auto surface = [](const btCollisionShape* shape) {
        const ColliderRecord* collider = ColliderOfShape(shape);
        return collider ? collider->component->Material() : PhysicMaterial{};
    };
    const PhysicMaterial first = surface(a);
    const PhysicMaterial second = surface(b);
    point.m_combinedFriction = (first.friction + second.friction) * 0.5f;
    point.m_combinedRestitution = (first.bounciness + second.bounciness) * 0.5f;
}

std::unique_ptr<btCollisionShape> MakeBodyShape(btCompoundShape& placed,
                                                const btTransform& fromPrincipal) {
    std::vector<RingShape::Sphere> balls;
    for (int i = 0; i < placed.getNumChildShapes(); ++i) {
        const btCollisionShape* child = placed.getChildShape(i);
        if (child->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
            balls.clear();
            break;
        }
        balls.push_back({(fromPrincipal * placed.getChildTransform(i)).getOrigin(),
                         static_cast<const btSphereShape*>(child)->getRadius(),
                         ColliderOfShape(child)});
    }
    if (!balls.empty()) {
        if (std::unique_ptr<RingShape> ring = RingShape::Recognise(balls)) {
            ring->setUserPointer(balls.front().collider);
            return ring;
        }
    }
    auto compound = std::make_unique<btCompoundShape>(true, placed.getNumChildShapes());
    for (int i = 0; i < placed.getNumChildShapes(); ++i) {
        compound->addChildShape(fromPrincipal * placed.getChildTransform(i),
                                placed.getChildShape(i));
    }
    return compound;
}

}  // namespace engine
