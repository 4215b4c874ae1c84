#include "framework/audio/FrameworkAudioComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/audio/AudioItem.h"
#include "framework/audio/AudioPreloadList.h"

namespace Brix_Framework {

void RegisterFrameworkAudioComponents() {
    engine::ComponentRegistry::Register<AudioItem>();
    engine::ComponentRegistry::Register<AudioPreloadList>();
}

}  // namespace Brix_Framework
