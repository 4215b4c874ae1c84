#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetSource.h"
#include "engine/assets/detail/AssetKind.h"
#include "engine/core/Asset.h"

namespace engine {

// One asset after the part of its load that may run on a worker thread.
struct DecodedAsset {
    AssetKind kind = AssetKind::Unknown;
    // Finished already: text, texture, audio clip, shader, manifest.
    std::shared_ptr<Asset> ready;
    // Prefabs and materials are parsed here and built on the main thread.
    nlohmann::json document;
    // Why nothing could be made; empty on success.
    std::string error;
};

using DecodedAssets = std::map<std::string, DecodedAsset, std::less<>>;

// Read, inflate and decode: touches neither the scene nor the renderer, so it may run anywhere.
class AssetDecoder {
public:
    using Sources = std::vector<std::shared_ptr<const AssetSource>>;

    // Decodes `path` from `sources.front()` and, for prefabs and materials, every asset they name
    // (transitively), each from the first source that holds it. Paths in `alreadyLoaded` are not
    // decoded again.
    static DecodedAssets DecodeWithReferences(
        const std::string& path, const Sources& sources,
        const std::set<std::string, std::less<>>& alreadyLoaded);
    static DecodedAsset Decode(const std::string& path, const AssetSource& source);
    // The asset paths a prefab or material document names.
    static std::set<std::string> References(AssetKind kind, const nlohmann::json& document);
};

}  // namespace engine
