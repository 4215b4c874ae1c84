#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

namespace engine {

namespace {
// Bullet keeps a collision margin inside a box; a thin box needs a thinner one.
constexpr float kDefaultMargin = 0.04f;
}  // namespace

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& worldScale) const {
    const Vector3 half = glm::abs(size_ * worldScale) * 0.5f;
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    const float thinnest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kDefaultMargin, thinnest * 0.5f));
    return box;
}

void BoxCollider::VisitShape(FieldVisitor& visitor) {
    visitor.Field("size", size_);
}

}  // namespace engine
