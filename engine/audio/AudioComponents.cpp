#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioSource>();
}

}  // namespace engine
