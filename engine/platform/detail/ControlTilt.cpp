#include "engine/platform/detail/ControlTilt.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) {
        return target;
    }
    return current + (target > current ? maxStep : -maxStep);
}

}  // namespace

void ControlTilt::Tip(Vector2 steer, float deltaSeconds) {
    const float maxStep = kMaxAngleDegrees / kRampSeconds * std::max(deltaSeconds, 0.0f);
    roll_ = MoveTowards(roll_, std::clamp(steer.x, -1.0f, 1.0f) * kMaxAngleDegrees, maxStep);
    pitch_ = MoveTowards(pitch_, std::clamp(steer.y, -1.0f, 1.0f) * kMaxAngleDegrees, maxStep);
}

Vector3 ControlTilt::Acceleration() const {
    const float roll = roll_ * math::kDeg2Rad;
    const float pitch = pitch_ * math::kDeg2Rad;
    return {std::sin(roll), -std::cos(roll) * std::cos(pitch), -std::cos(roll) * std::sin(pitch)};
}

}  // namespace engine
