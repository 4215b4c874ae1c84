#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/detail/AssetDecoder.h"

namespace engine {

// The main-thread end of a load: builds prefabs and materials from what the decoder produced,
// resolving the assets they name (already loaded ones first, so shared assets stay shared), and
// remembers each new asset in the store that holds it. Problems are logged, naming the asset.
class AssetAssembler {
public:
    explicit AssetAssembler(DecodedAssets decoded) : decoded_(std::move(decoded)) {}

    // `home` is the store the asset was asked from; null when it has been closed meanwhile.
    std::shared_ptr<Asset> Assemble(const std::string& path, AssetStore* home);

private:
    std::shared_ptr<Asset> Resolve(const std::string& path);
    std::shared_ptr<Asset> Build(const std::string& path, DecodedAsset& decoded);
    static std::shared_ptr<Asset> CachedAnywhere(const std::string& path);

    DecodedAssets decoded_;
    std::set<std::string> building_;
};

}  // namespace engine
