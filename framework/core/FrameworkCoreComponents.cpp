#include "framework/core/FrameworkCoreComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/core/Loom.h"
#include "framework/core/SequenceFrameAnim.h"

namespace Brix_Framework {

void RegisterFrameworkCoreComponents() {
    engine::ComponentRegistry::Register<Loom>();
    engine::ComponentRegistry::Register<SequenceFrameAnim>();
}

}  // namespace Brix_Framework
