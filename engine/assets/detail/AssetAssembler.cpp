#include "engine/assets/detail/AssetAssembler.h"

#include "engine/assets/PrefabLoader.h"
#include "engine/assets/detail/MaterialLoader.h"
#include "engine/core/Debug.h"

namespace engine {

std::shared_ptr<Asset> AssetAssembler::CachedAnywhere(const std::string& path) {
    for (const AssetStore* store : AssetStore::OpenStores()) {
        if (auto cached = store->Cached(path)) {
            return cached;
        }
    }
    return nullptr;
}

std::shared_ptr<Asset> AssetAssembler::Assemble(const std::string& path, AssetStore* home) {
    if (home) {
        if (auto cached = home->Cached(path)) {
            return cached;
        }
    }
    auto found = decoded_.find(path);
    if (found == decoded_.end()) {
        return nullptr;
    }
    std::shared_ptr<Asset> asset = Build(path, found->second);
    if (home) {
        home->Remember(path, asset);
    }
    return asset;
}

// A reference from inside a prefab or material.
std::shared_ptr<Asset> AssetAssembler::Resolve(const std::string& path) {
    if (auto cached = CachedAnywhere(path)) {
        return cached;
    }
    AssetStore* store = AssetStore::Holding(path);
    auto found = decoded_.find(path);
    if (found == decoded_.end()) {
        // Not decoded ahead (its archive opened while this load was under way): read it now.
        if (!store) {
            return nullptr;
        }
        found = decoded_.emplace(path, AssetDecoder::Decode(path, *store->Source())).first;
    }
    std::shared_ptr<Asset> asset = Build(path, found->second);
    if (store) {
        store->Remember(path, asset);
    }
    return asset;
}

std::shared_ptr<Asset> AssetAssembler::Build(const std::string& path, DecodedAsset& decoded) {
    if (!decoded.error.empty()) {
        Debug::LogError("Asset " + path + ": " + decoded.error);
        return nullptr;
    }
    if (decoded.ready) {
        return decoded.ready;
    }
    if (!building_.insert(path).second) {
        Debug::LogError("Asset " + path + ": refers back to itself");
        return nullptr;
    }
    const AssetLookup lookup = [this](const std::string& reference) { return Resolve(reference); };
    std::shared_ptr<Asset> built;
    if (decoded.kind == AssetKind::Prefab) {
        built = PrefabLoader::Build(path, decoded.document, lookup);
    } else if (decoded.kind == AssetKind::Material) {
        built = MaterialLoader::Build(path, decoded.document, lookup);
    }
    building_.erase(path);
    // Built once: a second reference to the same path gets this object.
    decoded.ready = built;
    decoded.document = nullptr;
    if (!built) {
        decoded.error = "could not be built";
    }
    return built;
}

}  // namespace engine
