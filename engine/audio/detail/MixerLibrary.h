#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine::detail {

// The SDL_mixer functions the sound device's backend calls. The library is opened when the first
// sound device is, not when the program starts: a run without sound (headless) never maps it,
// nor the codec and sound-server libraries it brings along.
struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_SetPostMix) SetPostMix;
    decltype(&::Mix_QuickLoad_RAW) QuickLoadRaw;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_ExpireChannel) ExpireChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_HookMusic) HookMusic;

    // The functions, loaded at the first call; null, with the reason in `error`, when the library
    // or one of them is missing.
    static const MixerLibrary* Get(std::string& error);
};

}  // namespace engine::detail
