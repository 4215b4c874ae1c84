#pragma once

namespace Brix_Framework {

// Makes the framework's audio player and preload list known to prefabs by class name.
void RegisterFrameworkAudioComponents();

}  // namespace Brix_Framework
