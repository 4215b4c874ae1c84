#include "engine/audio/detail/StreamedVoices.h"

#include <algorithm>
#include <span>

namespace engine::detail {

namespace {

// Effects stay whole (the longest is a couple of seconds); music streams.
constexpr double kStreamedFromSeconds = 8.0;
// Clip samples handed to a converter at a time.
constexpr std::size_t kPieceSamples = 4096;
// Bytes of converted sound taken from a converter at a time.
constexpr int kMixPieceBytes = 16 * 1024;
// SDL's converter keeps back the last few hundred frames of a sound even when flushed, unless
// silence follows them: this much is handed on after a clip's last sample.
constexpr std::size_t kTailFrames = 1024;
constexpr std::int16_t kSilence[kPieceSamples] = {};

// Hands on silence behind a clip's last sample and flushes, so every sample comes out.
void Drain(SDL_AudioStream* converter, int channels) {
    std::size_t left = kTailFrames * static_cast<std::size_t>(channels);
    for (std::size_t count = 0; left > 0; left -= count) {
        count = std::min(left, kPieceSamples);
        SDL_AudioStreamPut(converter, kSilence, static_cast<int>(count * sizeof(std::int16_t)));
    }
    SDL_AudioStreamFlush(converter);
}

}  // namespace

StreamedVoices::StreamedVoices(const DeviceFormat& device)
    : device_(device), converted_(kMixPieceBytes) {}

StreamedVoices::~StreamedVoices() {
    for (Voice& voice : voices_) {
        Release(voice);
    }
}

bool StreamedVoices::Streams(const AudioClip& clip) {
    return clip.LengthSeconds() >= kStreamedFromSeconds && !clip.Data().empty();
}

bool StreamedVoices::Start(std::size_t slot, std::shared_ptr<const AudioClip> clip, int volume,
                           bool loop) {
    SDL_AudioStream* converter =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->Frequency(),
                           device_.format, static_cast<Uint8>(device_.channels), device_.frequency);
    if (!converter) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (slot >= voices_.size()) {
        voices_.resize(slot + 1);
    }
    Voice& voice = voices_[slot];
    Release(voice);
    voice = Voice{.clip = std::move(clip), .converter = converter, .volume = volume, .loop = loop};
    return true;
}

void StreamedVoices::Stop(std::size_t slot) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(slot)) {
        Release(*voice);
    }
}

bool StreamedVoices::Has(std::size_t slot) const {
    std::lock_guard lock(mutex_);
    return Find(slot) != nullptr;
}

void StreamedVoices::SetPaused(std::size_t slot, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(slot)) {
        voice->paused = paused;
    }
}

void StreamedVoices::SetVolume(std::size_t slot, int volume) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(slot)) {
        voice->volume = volume;
    }
}

void StreamedVoices::SetLoop(std::size_t slot, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(slot)) {
        voice->loop = loop;
    }
}

bool StreamedVoices::Ended(std::size_t slot) const {
    std::lock_guard lock(mutex_);
    const Voice* voice = Find(slot);
    return voice && voice->ended;
}

StreamedVoices::Voice* StreamedVoices::Find(std::size_t slot) {
    return slot < voices_.size() && voices_[slot].clip ? &voices_[slot] : nullptr;
}

const StreamedVoices::Voice* StreamedVoices::Find(std::size_t slot) const {
    return slot < voices_.size() && voices_[slot].clip ? &voices_[slot] : nullptr;
}

void StreamedVoices::Release(Voice& voice) {
    if (voice.converter) {
        SDL_FreeAudioStream(voice.converter);
    }
    voice = Voice{};
}

void StreamedVoices::Mix(Uint8* stream, int length) {
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        if (voice.clip && !voice.paused && !voice.ended) {
            MixVoice(voice, stream, length);
        }
    }
}

// The same mixing the mixer's channels get: the voice's samples scaled by its volume and added.
void StreamedVoices::MixVoice(Voice& voice, Uint8* stream, int length) {
    for (int done = 0; done < length;) {
        const int wanted = std::min(length - done, kMixPieceBytes);
        FeedConverter(voice, wanted);
        const int got = SDL_AudioStreamGet(voice.converter, converted_.data(), wanted);
        if (got <= 0) {
            voice.ended = voice.drained;
            return;
        }
        SDL_MixAudioFormat(stream + done, converted_.data(), device_.format,
                           static_cast<Uint32>(got), voice.volume);
        done += got;
    }
}

// Hands the converter clip samples until it holds `wanted` bytes or the clip has run out; a
// looping voice goes on from the clip's start without a gap.
void StreamedVoices::FeedConverter(Voice& voice, int wanted) {
    const std::span<const std::int16_t> samples = voice.clip->Data();
    while (!voice.drained && SDL_AudioStreamAvailable(voice.converter) < wanted) {
        if (voice.next >= samples.size()) {
            if (!voice.loop) {
                Drain(voice.converter, voice.clip->Channels());
                voice.drained = true;
                return;
            }
            voice.next = 0;
        }
        const std::size_t count = std::min(kPieceSamples, samples.size() - voice.next);
        if (SDL_AudioStreamPut(voice.converter, samples.data() + voice.next,
                               static_cast<int>(count * sizeof(std::int16_t))) != 0) {
            SDL_AudioStreamFlush(voice.converter);
            voice.drained = true;
            return;
        }
        voice.next += count;
    }
}

}  // namespace engine::detail
