#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Brix_Framework {

// The clips authored with the preload template, loaded once and played without a load.
class AudioPreloadList : public engine::Component {
    WRT_COMPONENT(AudioPreloadList)
public:
    std::vector<std::shared_ptr<engine::AudioClip>> preloadClips;

    const std::vector<std::shared_ptr<engine::AudioClip>>& PreloadClips() const {
        return preloadClips;
    }
    // The first clip of that name, or none.
    std::shared_ptr<engine::AudioClip> GetClip(std::string_view _name) const;

    void Visit(engine::FieldVisitor& visitor) override;
};

}  // namespace Brix_Framework
