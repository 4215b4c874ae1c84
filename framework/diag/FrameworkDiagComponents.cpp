#include "framework/diag/FrameworkDiagComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/diag/Debugger.h"

namespace Brix_Framework {

void RegisterFrameworkDiagComponents() {
    engine::ComponentRegistry::Register<Debugger>();
}

}  // namespace Brix_Framework
