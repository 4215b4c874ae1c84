#include "framework/ui/FrameworkUiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/ui/UIPanel.h"

namespace Brix_Framework {

void RegisterFrameworkUiComponents() {
    engine::ComponentRegistry::Register<UIPanel>();
}

}  // namespace Brix_Framework
