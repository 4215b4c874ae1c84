#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/audio/detail/MixerLibrary.h"
#include "engine/audio/detail/MutedStderr.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kDeviceFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kDeviceChunkSize = 1024;
// Voices are mixed 6 dB down and the limiter's make-up gain restores the level, so a chime, a
// fanfare and a click landing on the music together are limited below -1 dBFS, not clipped.
constexpr float kMixHeadroom = 0.5f;
constexpr float kMakeUpGain = 1.0f / kMixHeadroom;
constexpr float kCeiling = 0.85f;  // -1.4 dBFS
constexpr float kReleaseSeconds = 0.15f;

int MixerVolume(float volume) {
    return static_cast<int>(
        std::lround(std::clamp(volume, 0.0f, 1.0f) * kMixHeadroom * MIX_MAX_VOLUME));
}

void MixStreams(void* streams, Uint8* stream, int length) {
    static_cast<detail::StreamedVoices*>(streams)->Mix(stream, length);
}

void LimitMix(void* limiter, Uint8* stream, int length) {
    static_assert(AUDIO_S16SYS == MIX_DEFAULT_FORMAT);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    static_cast<MixLimiter*>(limiter)->Process(
        std::span(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

int Channel(VoiceId voice) {
    return static_cast<int>(voice.slot);
}

// Whether the default sound device opens, tried before SDL_mixer is loaded: the library and the
// codec and sound-server libraries it brings along take megabytes that a machine without sound
// never needs. The reason is left in SDL's error when it does not.
bool DeviceOpens() {
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kDeviceChunkSize;
    // A callback of its own: without one SDL gives the device's thread a small stack, too small
    // for this program's thread-local storage, and the thread cannot start.
    wanted.callback = [](void*, Uint8* stream, int length) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
    };
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) {
        return false;
    }
    SDL_CloseAudioDevice(device);
    return true;
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
    const detail::MutedStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const detail::MixerLibrary* mix = DeviceOpens() ? detail::MixerLibrary::Get(error) : nullptr;
    if (!mix) {
        if (error.empty()) {
            error = SDL_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (mix->OpenAudio(kDeviceFrequency, MIX_DEFAULT_FORMAT, kChannels, kDeviceChunkSize) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kInitialChannels);
    int frequency = kDeviceFrequency;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int channels = kChannels;
    mix->QuerySpec(&frequency, &format, &channels);
    auto backend = std::unique_ptr<SdlMixerBackend>(
        new SdlMixerBackend(*mix, {kMakeUpGain, kCeiling, kReleaseSeconds, frequency, channels},
                            {frequency, format, channels}));
    mix->HookMusic(&MixStreams, &backend->streams_);
    mix->SetPostMix(&LimitMix, &backend->limiter_);
    return backend;
}

SdlMixerBackend::SdlMixerBackend(const detail::MixerLibrary& mix,
                                 const MixLimiter::Settings& limiting,
                                 const detail::StreamedVoices::DeviceFormat& device)
    : VoiceTableBackend(kInitialChannels), mix_(mix), limiter_(limiting), streams_(device) {}

SdlMixerBackend::~SdlMixerBackend() {
    mix_.SetPostMix(nullptr, nullptr);
    mix_.HookMusic(nullptr, nullptr);
    mix_.HaltChannel(-1);
    for (auto& [key, entry] : chunks_) {
        mix_.FreeChunk(entry.chunk);
    }
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

VoiceId SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume,
                              bool loop) {
    if (!clip) {
        return {};
    }
    const std::size_t channel = TakeChannel();
    if (!StartChannel(channel, clip, MixerVolume(volume), loop)) {
        Debug::LogWarning("Audio clip \"" + clip->Name() +
                          "\" could not be played: " + SDL_GetError());
        return {};
    }
    return voices_.Occupy(channel, clip, std::clamp(volume, 0.0f, 1.0f), loop);
}

// A long clip streams on its slot; a short one plays its chunk on the mixer channel.
bool SdlMixerBackend::StartChannel(std::size_t channel,
                                   const std::shared_ptr<const AudioClip>& clip, int volume,
                                   bool loop) {
    if (detail::StreamedVoices::Streams(*clip)) {
        return streams_.Start(channel, clip, volume, loop);
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) {
        return false;
    }
    mix_.Volume(static_cast<int>(channel), volume);
    return mix_.PlayChannelTimed(static_cast<int>(channel), chunk, loop ? -1 : 0, -1) >= 0;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    if (voices_.Find(voice)) {
        mix_.HaltChannel(Channel(voice));
        streams_.Stop(voice.slot);
        voices_.Release(voice.slot);
    }
}

void SdlMixerBackend::Pause(VoiceId voice) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        mix_.Pause(Channel(voice));
        streams_.SetPaused(voice.slot, true);
        found->paused = true;
    }
}

void SdlMixerBackend::Resume(VoiceId voice) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        mix_.Resume(Channel(voice));
        streams_.SetPaused(voice.slot, false);
        found->paused = false;
    }
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        found->volume = std::clamp(volume, 0.0f, 1.0f);
        mix_.Volume(Channel(voice), MixerVolume(found->volume));
        streams_.SetVolume(voice.slot, MixerVolume(found->volume));
    }
}

void SdlMixerBackend::SetLoop(VoiceId voice, bool loop) {
    VoiceTable::Voice* found = voices_.Find(voice);
    if (!found || found->loop == loop) {
        return;
    }
    found->loop = loop;
    if (streams_.Has(voice.slot)) {
        streams_.SetLoop(voice.slot, loop);
        return;
    }
    // A channel cannot change its loop count while it plays: a looping one is told to end where
    // the clip does, and one that was started once is restarted by Advance when it ends.
    if (loop) {
        mix_.ExpireChannel(Channel(voice), -1);
    } else {
        const double remaining = found->clip->LengthSeconds() - found->position;
        mix_.ExpireChannel(Channel(voice), std::max(1, static_cast<int>(remaining * 1000.0)));
    }
}

void SdlMixerBackend::Advance(double seconds) {
    for (std::size_t channel = 0; channel < voices_.Capacity(); ++channel) {
        if (voices_.At(channel).InUse()) {
            AdvanceChannel(channel, seconds);
        }
    }
}

void SdlMixerBackend::AdvanceChannel(std::size_t channel, double seconds) {
    VoiceTable::Voice& voice = voices_.At(channel);
    if (VoiceTable::AdvanceVoice(voice, seconds)) {
        // The device decides when the sound has really ended; until then stay at the end.
        voice.position = voice.clip->LengthSeconds();
    }
    if (streams_.Has(channel)) {
        if (streams_.Ended(channel)) {
            streams_.Stop(channel);
            voices_.Release(channel);
        }
        return;
    }
    if (voice.paused || mix_.Playing(static_cast<int>(channel))) {
        return;
    }
    if (!voice.loop) {
        voices_.Release(channel);
        return;
    }
    voice.position = 0;
    if (mix_.PlayChannelTimed(static_cast<int>(channel), ChunkFor(voice.clip), -1, -1) < 0) {
        voices_.Release(channel);
    }
}

std::size_t SdlMixerBackend::TakeChannel() {
    if (std::optional<std::size_t> channel = voices_.FreeSlot()) {
        return *channel;
    }
    const std::size_t channel = voices_.Capacity();
    const std::size_t grown = voices_.Capacity() * 2;
    mix_.AllocateChannels(static_cast<int>(grown));
    voices_.Grow(grown);
    return channel;
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto found = chunks_.find(clip.get());
    if (found != chunks_.end() && !found->second.clip.expired()) {
        return found->second.chunk;
    }
    ForgetDeadClips();
    CachedChunk& entry = chunks_[clip.get()];
    entry.clip = clip;
    entry.chunk = ConvertClip(*clip, entry);
    if (!entry.chunk) {
        chunks_.erase(clip.get());
        return nullptr;
    }
    return entry.chunk;
}

Mix_Chunk* SdlMixerBackend::ConvertClip(const AudioClip& clip, CachedChunk& entry) {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    mix_.QuerySpec(&frequency, &format, &channels);
    const auto cannotConvert = [&clip] {
        Debug::LogWarning("Audio clip \"" + clip.Name() +
                          "\" cannot be converted for the sound device: " + SDL_GetError());
        return nullptr;
    };
    SDL_AudioCVT cvt;
    const int needed =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.Frequency(),
                          format, static_cast<Uint8>(channels), frequency);
    if (needed < 0) {
        return cannotConvert();
    }
    const std::size_t bytes = clip.Data().size_bytes();
    if (needed == 0) {
        // Already in the device's format: the mixer only reads the clip's own samples, which
        // outlive every channel playing them (a voice holds its clip).
        auto* samples = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.Data().data()));
        return mix_.QuickLoadRaw(samples, static_cast<Uint32>(bytes));
    }
    entry.samples.resize(bytes * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(entry.samples.data(), clip.Data().data(), bytes);
    cvt.buf = entry.samples.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) < 0) {
        return cannotConvert();
    }
    // The conversion needed room for many times the clip; keep only what it made.
    entry.samples.resize(static_cast<std::size_t>(cvt.len_cvt));
    entry.samples.shrink_to_fit();
    return mix_.QuickLoadRaw(entry.samples.data(), static_cast<Uint32>(cvt.len_cvt));
}

void SdlMixerBackend::ForgetDeadClips() {
    std::erase_if(chunks_, [this](auto& item) {
        if (!item.second.clip.expired()) {
            return false;
        }
        mix_.FreeChunk(item.second.chunk);
        return true;
    });
}

}  // namespace engine
