#pragma once

namespace Brix_Framework {

// Makes the framework core's scene components known to prefabs by class name.
void RegisterFrameworkCoreComponents();

}  // namespace Brix_Framework
