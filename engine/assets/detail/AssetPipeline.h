#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetRequests.h"
#include "engine/assets/AssetStore.h"

namespace engine {

// Loads one asset of a store with everything it names: read, inflate and decode on the asset
// worker, then the build of prefabs and materials on the main thread.
class AssetPipeline {
public:
    // Completes at the start of a later frame, never inside this call; null when there is no
    // engine.
    static std::shared_ptr<AssetBundleRequest> LoadAsync(AssetStore& store,
                                                         const std::string& path);
    // The same steps, all on the calling (main) thread.
    static std::shared_ptr<Asset> Load(AssetStore& store, const std::string& path);
};

}  // namespace engine
