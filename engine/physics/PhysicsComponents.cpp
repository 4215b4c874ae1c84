#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FluidVolume.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<FluidVolume>();
}

}  // namespace engine
