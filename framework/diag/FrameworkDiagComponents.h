#pragma once

namespace Brix_Framework {

// Makes the debug console known to scenes and prefabs by class name.
void RegisterFrameworkDiagComponents();

}  // namespace Brix_Framework
