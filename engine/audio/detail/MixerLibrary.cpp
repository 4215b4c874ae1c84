#include "engine/audio/detail/MixerLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace engine::detail {
namespace {

constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

using Loaded = LoadedFunctions<MixerLibrary>;

void FindAll(const SharedLibrary& library, MixerLibrary& f, std::string& error) {
    library.Find("Mix_OpenAudio", f.OpenAudio, error);
    library.Find("Mix_CloseAudio", f.CloseAudio, error);
    library.Find("Mix_QuerySpec", f.QuerySpec, error);
    library.Find("Mix_AllocateChannels", f.AllocateChannels, error);
    library.Find("Mix_SetPostMix", f.SetPostMix, error);
    library.Find("Mix_QuickLoad_RAW", f.QuickLoadRaw, error);
    library.Find("Mix_FreeChunk", f.FreeChunk, error);
    library.Find("Mix_PlayChannelTimed", f.PlayChannelTimed, error);
    library.Find("Mix_Volume", f.Volume, error);
    library.Find("Mix_Pause", f.Pause, error);
    library.Find("Mix_Resume", f.Resume, error);
    library.Find("Mix_HaltChannel", f.HaltChannel, error);
    library.Find("Mix_ExpireChannel", f.ExpireChannel, error);
    library.Find("Mix_Playing", f.Playing, error);
    library.Find("Mix_HookMusic", f.HookMusic, error);
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    static const Loaded loaded = LoadFunctions<MixerLibrary>(kSoname, FindAll);
    return loaded.Get(error);
}

}  // namespace engine::detail
