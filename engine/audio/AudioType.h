#pragma once

#include <string_view>

namespace engine {

// The kind of sound data a download holds, by the codes content tools know (20 is WAV). Only the
// kinds the decoders read are listed.
enum class AudioType { MPEG = 13, OGGVORBIS = 14, WAV = 20 };

// The file extension AudioClip::Decode reads for the type; empty for any other code.
constexpr std::string_view ExtensionOf(AudioType type) {
    switch (type) {
        case AudioType::MPEG:
            return ".mp3";
        case AudioType::OGGVORBIS:
            return ".ogg";
        case AudioType::WAV:
            return ".wav";
    }
    return {};
}

}  // namespace engine
