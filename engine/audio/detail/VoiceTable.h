#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The bookkeeping both backends share: which slots (mixer channels) are in use, by which clip,
// how far each has played. Slots are reused, ids are not.
class VoiceTable {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        // The clip's, kept here: a frame moves each voice on without reading its clip.
        double length = 0;
        double position = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        std::uint32_t serial = 0;  // 0: the slot is free

        bool InUse() const { return serial != 0; }
    };

    explicit VoiceTable(std::size_t capacity);

    std::size_t Capacity() const { return voices_.size(); }
    std::size_t ActiveCount() const { return active_; }
    void Grow(std::size_t capacity);

    std::optional<std::size_t> FreeSlot() const;
    VoiceId Occupy(std::size_t slot, std::shared_ptr<const AudioClip> clip, float volume,
                   bool loop);
    void Release(std::size_t slot);

    // Null for an id that has ended or belongs to another table.
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    Voice& At(std::size_t slot) { return voices_[slot]; }

    // What a backend reports about a voice; an ended voice is not playing, not paused, at 0.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    double Position(VoiceId id) const;
    float Volume(VoiceId id) const;

    // Moves an unpaused voice on by `seconds`, wrapping a looping one; true when a voice that
    // does not loop has reached its end.
    static bool AdvanceVoice(Voice& voice, double seconds);

private:
    std::vector<Voice> voices_;
    std::size_t active_ = 0;
};

}  // namespace engine
