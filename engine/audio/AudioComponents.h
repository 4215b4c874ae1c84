#pragma once

namespace engine {

// Makes the audio components known to prefabs by class name.
void RegisterAudioComponents();

}  // namespace engine
