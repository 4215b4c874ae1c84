#pragma once

#include <memory>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Asset;
class AssetBundle;

// An asset loading from an archive or the resources folder; `asset` is set (possibly to null,
// when there is no such asset) before the operation completes.
class AssetBundleRequest : public AsyncOperation {
public:
    std::shared_ptr<Asset> asset;
};

using ResourceRequest = AssetBundleRequest;

// An archive opening; `assetBundle` is null when the file could not be opened.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    std::shared_ptr<AssetBundle> assetBundle;
};

}  // namespace engine
