#include "game/SteeringDirection.h"

#include "engine/platform/Input.h"
#include "framework/core/AppConfig.h"

engine::Vector3 SteeringDirection() {
    engine::Vector3 d{0, -1, 0};
    if (Brix_Framework::AppConfig::isGravityInduction) {
        const engine::Vector3 reading = engine::Input::Acceleration();
        d = {reading.x, reading.y, 0};
    }
    const float squared = glm::dot(d, d);
    if (squared > 1.0f) {
        d /= std::sqrt(squared);
    }
    return d;
}
