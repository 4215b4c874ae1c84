// Sound files arrive inside content archives and downloaded updates: the clip decoders must turn
// anything they cannot read into a null clip with a logged error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Debug::SetEchoToStderr(false), true);
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the decoder, the rest is the file.
    static constexpr const char* kExtensions[] = {".wav", ".ogg", ".mp3"};
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    auto clip = engine::AudioClip::Decode("fuzz", file, kExtensions[data[0] % 3]);
    if (clip &&
        clip->Data().size() != static_cast<std::size_t>(clip->Samples() * clip->Channels())) {
        __builtin_trap();
    }
    return 0;
}
