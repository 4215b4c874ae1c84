#include "engine/audio/detail/MixerLibrary.h"

#include <optional>

#include "engine/core/SharedLibrary.h"

namespace engine::detail {
namespace {

constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

using Loaded = LoadedFunctions<MixerLibrary>;

Loaded Load() {
    Loaded loaded;
    const std::optional<SharedLibrary> library = SharedLibrary::Open(kSoname, loaded.error);
    if (!library) {
        return loaded;
    }
    MixerLibrary f{};
    library->Find("Mix_OpenAudio", f.OpenAudio, loaded.error);
    library->Find("Mix_CloseAudio", f.CloseAudio, loaded.error);
    library->Find("Mix_QuerySpec", f.QuerySpec, loaded.error);
    library->Find("Mix_AllocateChannels", f.AllocateChannels, loaded.error);
    library->Find("Mix_SetPostMix", f.SetPostMix, loaded.error);
    library->Find("Mix_QuickLoad_RAW", f.QuickLoadRaw, loaded.error);
    library->Find("Mix_FreeChunk", f.FreeChunk, loaded.error);
    library->Find("Mix_PlayChannelTimed", f.PlayChannelTimed, loaded.error);
    library->Find("Mix_Volume", f.Volume, loaded.error);
    library->Find("Mix_Pause", f.Pause, loaded.error);
    library->Find("Mix_Resume", f.Resume, loaded.error);
    library->Find("Mix_HaltChannel", f.HaltChannel, loaded.error);
    library->Find("Mix_ExpireChannel", f.ExpireChannel, loaded.error);
    library->Find("Mix_Playing", f.Playing, loaded.error);
    if (loaded.error.empty()) {
        loaded.functions = f;
    }
    return loaded;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    static const Loaded loaded = Load();
    return loaded.Get(error);
}

}  // namespace engine::detail
