#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::detail {

// Long clips (music) as the sound device plays them: converted to the device's format a piece at
// a time as they play, instead of a converted copy of the whole clip kept for the device (four
// times the clip for mono at half the device's rate). The mixer's music hook calls Mix on its
// thread; every other call comes from the main thread. Voices are kept by slot, the slot of the
// voice table.
class StreamedVoices {
public:
    struct DeviceFormat {
        int frequency = 0;
        SDL_AudioFormat format = AUDIO_S16SYS;
        int channels = 0;
    };

    explicit StreamedVoices(const DeviceFormat& device);
    ~StreamedVoices();
    StreamedVoices(const StreamedVoices&) = delete;
    StreamedVoices& operator=(const StreamedVoices&) = delete;

    // Whether clips this long play here rather than from a converted copy.
    static bool Streams(const AudioClip& clip);

    // False when the clip cannot be converted for the device (the reason is in SDL's error).
    bool Start(std::size_t slot, std::shared_ptr<const AudioClip> clip, int volume, bool loop);
    void Stop(std::size_t slot);
    bool Has(std::size_t slot) const;
    void SetPaused(std::size_t slot, bool paused);
    void SetVolume(std::size_t slot, int volume);
    void SetLoop(std::size_t slot, bool loop);
    // A voice that does not loop has played its last sample.
    bool Ended(std::size_t slot) const;

    // Adds every unpaused voice to `stream`, `length` bytes in the device's format.
    void Mix(Uint8* stream, int length);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        SDL_AudioStream* converter = nullptr;
        std::size_t next = 0;  // the clip's next sample to convert
        int volume = 0;
        bool loop = false;
        bool paused = false;
        bool drained = false;  // every sample handed to the converter, which was flushed
        bool ended = false;
    };

    Voice* Find(std::size_t slot);
    const Voice* Find(std::size_t slot) const;
    static void Release(Voice& voice);
    void MixVoice(Voice& voice, Uint8* stream, int length);
    void FeedConverter(Voice& voice, int wanted);

    DeviceFormat device_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Uint8> converted_;
};

}  // namespace engine::detail
