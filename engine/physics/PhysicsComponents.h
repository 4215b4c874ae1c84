#pragma once

namespace engine {

// Makes the physics components known to prefabs by class name.
void RegisterPhysicsComponents();

}  // namespace engine
