#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetSource.h"
#include "engine/core/Asset.h"

namespace engine {

// Memory held by what the open stores have loaded, and by the archives themselves.
struct AssetMemory {
    std::uint64_t textureBytes = 0;
    std::uint64_t audioBytes = 0;
    std::uint64_t archiveBytes = 0;
};

// One open source of assets (an archive, the resources folder) together with the assets already
// loaded from it, so a second load of a path gives the same object. Main thread only.
// Every live store is listed, in opening order, so that references inside a prefab or a material
// can be resolved from whatever is open.
class AssetStore {
public:
    explicit AssetStore(std::shared_ptr<const AssetSource> source);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    const std::shared_ptr<const AssetSource>& Source() const { return source_; }
    std::shared_ptr<Asset> Cached(std::string_view path) const;
    void Remember(const std::string& path, std::shared_ptr<Asset> asset);
    std::vector<std::string> LoadedPaths() const;

    static const std::vector<AssetStore*>& OpenStores();
    static AssetMemory HeldMemory();
    // Drops, from every open store, the loaded assets nothing else holds (an asset held only
    // by another such asset goes too); returns how many went. A later load reads them anew.
    static std::size_t UnloadUnusedAssets();
    // The first open store whose source holds `path`, or null.
    static AssetStore* Holding(std::string_view path);
    static AssetStore* ForSource(const AssetSource* source);

private:
    static std::vector<AssetStore*>& Registry();
    std::size_t DropUnused();

    std::shared_ptr<const AssetSource> source_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;
};

}  // namespace engine
