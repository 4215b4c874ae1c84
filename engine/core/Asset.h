#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// Base of everything loaded from content: textures, clips, materials, text, prefabs.
// Assets are shared (std::shared_ptr); their name is the file name without folder and extension.
class Asset : public Object {
public:
    using Object::Object;
    // The full project path it was loaded from ("Assets/AssetBundles/Game/Game.prefab"),
    // empty for assets made at run time.
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

}  // namespace engine
