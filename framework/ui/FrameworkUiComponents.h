#pragma once

namespace Brix_Framework {

// Makes the framework's page base class known to prefabs by class name.
void RegisterFrameworkUiComponents();

}  // namespace Brix_Framework
