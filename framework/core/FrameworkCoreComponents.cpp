#include "framework/core/FrameworkCoreComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/core/Loom.h"

namespace Brix_Framework {

void RegisterFrameworkCoreComponents() {
    engine::ComponentRegistry::Register<Loom>();
}

}  // namespace Brix_Framework
