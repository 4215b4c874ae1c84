#include "framework/audio/AudioPreloadList.h"

#include <algorithm>

namespace Brix_Framework {

std::shared_ptr<engine::AudioClip> AudioPreloadList::GetClip(std::string_view _name) const {
    const auto found =
        std::find_if(preloadClips.begin(), preloadClips.end(),
                     [_name](const auto& clip) { return clip && clip->Name() == _name; });
    return found == preloadClips.end() ? nullptr : *found;
}

void AudioPreloadList::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("preloadClips", preloadClips);
}

}  // namespace Brix_Framework
