#pragma once

#include <cstddef>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/detail/VoiceTable.h"

namespace engine {

// A backend that keeps its voices in a VoiceTable: what a voice's state reads is the table's
// answer, written here once for both backends. The backend itself plays, stops and moves voices.
class VoiceTableBackend : public AudioBackend {
public:
    bool IsPlaying(VoiceId voice) const final { return voices_.IsPlaying(voice); }
    bool IsPaused(VoiceId voice) const final { return voices_.IsPaused(voice); }
    double Position(VoiceId voice) const final { return voices_.Position(voice); }
    float Volume(VoiceId voice) const final { return voices_.Volume(voice); }
    std::size_t ActiveVoices() const final { return voices_.ActiveCount(); }

protected:
    explicit VoiceTableBackend(std::size_t capacity) : voices_(capacity) {}

    VoiceTable voices_;
};

}  // namespace engine
