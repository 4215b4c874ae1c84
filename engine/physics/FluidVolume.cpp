#include "engine/physics/FluidVolume.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

float KeptPerStep(float drag, float step) {
    return std::clamp(1.0f - drag * step, 0.0f, 1.0f);
}

// Content may say anything; water never speeds a body up.
float NonNegativeDrag(float drag, const char* field) {
    if (drag >= 0) {
        return drag;
    }
    Debug::LogWarning(std::string("FluidVolume: negative ") + field + " taken as 0");
    return 0;
}

}  // namespace

void FluidVolume::Visit(FieldVisitor& visitor) {
    visitor.Field("center", center_);
    visitor.Field("size", size_);
    visitor.Field("drag", drag_);
    visitor.Field("angularDrag", angularDrag_);
    visitor.Field("levelAxis", levelAxis_);
    visitor.Field("levelling", levelling_);
    drag_ = NonNegativeDrag(drag_, "drag");
    angularDrag_ = NonNegativeDrag(angularDrag_, "angularDrag");
}

void FluidVolume::SetDrag(float drag) {
    drag_ = NonNegativeDrag(drag, "drag");
}

void FluidVolume::SetAngularDrag(float drag) {
    angularDrag_ = NonNegativeDrag(drag, "angularDrag");
}

bool FluidVolume::Contains(const Vector3& worldPoint) const {
    const Vector3 local = GetTransform()->InverseTransformPoint(worldPoint) - center_;
    const Vector3 half = glm::abs(size_) * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
           std::abs(local.z) <= half.z;
}

void FluidVolume::ApplyTo(const std::vector<Rigidbody*>& bodies, float step) const {
    const float linearKept = KeptPerStep(drag_, step);
    const float angularKept = KeptPerStep(angularDrag_, step);
    for (Rigidbody* body : bodies) {
        Slow(*body, linearKept, angularKept, step);
    }
}

void FluidVolume::Slow(Rigidbody& body, float linearKept, float angularKept, float step) const {
    if (body.IsKinematic() || body.IsSleeping() || !body.IsActiveAndEnabled() ||
        !Contains(body.WorldCenterOfMass())) {
        return;
    }
    // Water slows what moves and levels what tilts; a body that has come to rest in it may sleep.
    body.SetVelocitiesWithoutWaking(
        body.Velocity() * linearKept,
        body.AngularVelocity() * angularKept + LevellingSpin(body, step));
}

Vector3 FluidVolume::LevellingSpin(const Rigidbody& body, float step) const {
    const float length = glm::length(levelAxis_);
    if (levelling_ == 0 || length == 0) {
        return {0, 0, 0};
    }
    const Vector3 axis = body.GetTransform()->Rotation() * (levelAxis_ / length);
    const Vector3 vertical{0, axis.y < 0 ? -1.0f : 1.0f, 0};
    // |axis x vertical| is the sine of the angle between them.
    return glm::cross(axis, vertical) * (levelling_ * step);
}

}  // namespace engine
