#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::size_t kInitialVoices = 32;
}

NullAudioBackend::NullAudioBackend() : VoiceTableBackend(kInitialVoices) {}

VoiceId NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume,
                               bool loop) {
    if (!clip) {
        return {};
    }
    std::optional<std::size_t> slot = voices_.FreeSlot();
    if (!slot) {
        slot = voices_.Capacity();
        voices_.Grow(voices_.Capacity() * 2);
    }
    return voices_.Occupy(*slot, clip, std::clamp(volume, 0.0f, 1.0f), loop);
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (voices_.Find(voice)) {
        voices_.Release(voice.slot);
    }
}

void NullAudioBackend::Pause(VoiceId voice) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        found->paused = true;
    }
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        found->paused = false;
    }
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        found->volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (VoiceTable::Voice* found = voices_.Find(voice)) {
        found->loop = loop;
    }
}

// Voices take the lowest free slots, so the walk ends soon after the first few: it stops once
// every voice in use has been seen, rather than touching the whole table each frame.
void NullAudioBackend::Advance(double seconds) {
    std::size_t unseen = voices_.ActiveCount();
    for (std::size_t slot = 0; unseen > 0 && slot < voices_.Capacity(); ++slot) {
        VoiceTable::Voice& voice = voices_.At(slot);
        if (!voice.InUse()) {
            continue;
        }
        --unseen;
        if (VoiceTable::AdvanceVoice(voice, seconds)) {
            voices_.Release(slot);
        }
    }
}

}  // namespace engine
