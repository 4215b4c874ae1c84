#include "engine/audio/detail/VoiceTable.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Summed frame steps fall short of an exact length by rounding; this much short counts as there.
constexpr double kEndTolerance = 1e-6;

std::uint32_t NextSerial() {
    static std::atomic<std::uint32_t> serial{0};
    std::uint32_t next = ++serial;
    if (next == 0) {
        next = ++serial;
    }
    return next;
}

}  // namespace

VoiceTable::VoiceTable(std::size_t capacity) : voices_(capacity) {}

void VoiceTable::Grow(std::size_t capacity) {
    if (capacity > voices_.size()) {
        voices_.resize(capacity);
    }
}

std::optional<std::size_t> VoiceTable::FreeSlot() const {
    for (std::size_t slot = 0; slot < voices_.size(); ++slot) {
        if (!voices_[slot].InUse()) {
            return slot;
        }
    }
    return std::nullopt;
}

VoiceId VoiceTable::Occupy(std::size_t slot, std::shared_ptr<const AudioClip> clip, float volume,
                           bool loop) {
    Voice& voice = voices_[slot];
    if (!voice.InUse()) {
        ++active_;
    }
    const double length = clip->LengthSeconds();
    voice = Voice{.clip = std::move(clip),
                  .length = length,
                  .position = 0,
                  .volume = volume,
                  .loop = loop,
                  .paused = false,
                  .serial = NextSerial()};
    return VoiceId{.slot = static_cast<std::uint32_t>(slot), .serial = voice.serial};
}

void VoiceTable::Release(std::size_t slot) {
    Voice& voice = voices_[slot];
    if (voice.InUse()) {
        --active_;
    }
    voice = Voice{};
}

VoiceTable::Voice* VoiceTable::Find(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).Find(id));
}

const VoiceTable::Voice* VoiceTable::Find(VoiceId id) const {
    if (!id.IsValid() || id.slot >= voices_.size() || voices_[id.slot].serial != id.serial) {
        return nullptr;
    }
    return &voices_[id.slot];
}

bool VoiceTable::IsPlaying(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && !voice->paused;
}

bool VoiceTable::IsPaused(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->paused;
}

double VoiceTable::Position(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->position : 0.0;
}

float VoiceTable::Volume(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->volume : 0.0f;
}

bool VoiceTable::AdvanceVoice(Voice& voice, double seconds) {
    if (voice.paused) {
        return false;
    }
    const double length = voice.length;
    voice.position += seconds;
    if (voice.position < length - kEndTolerance) {
        return false;
    }
    if (voice.loop) {
        voice.position = std::fmod(voice.position, length);
        if (voice.position > length - kEndTolerance) {
            voice.position = 0;
        }
        return false;
    }
    return true;
}

}  // namespace engine
