#include "engine/assets/AssetStore.h"

#include <algorithm>

#include "engine/assets/ZipArchive.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture2D.h"

namespace engine {

AssetStore::AssetStore(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {
    Registry().push_back(this);
}

AssetStore::~AssetStore() {
    std::erase(Registry(), this);
}

std::vector<AssetStore*>& AssetStore::Registry() {
    // Never destroyed: stores held by other statics (the resources folder) unregister during
    // exit, possibly after this function's statics would have gone.
    static auto* stores = new std::vector<AssetStore*>();
    return *stores;
}

const std::vector<AssetStore*>& AssetStore::OpenStores() {
    return Registry();
}

std::shared_ptr<Asset> AssetStore::Cached(std::string_view path) const {
    const auto it = loaded_.find(path);
    return it == loaded_.end() ? nullptr : it->second;
}

void AssetStore::Remember(const std::string& path, std::shared_ptr<Asset> asset) {
    if (asset) {
        loaded_[path] = std::move(asset);
    }
}

std::vector<std::string> AssetStore::LoadedPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, asset] : loaded_) {
        paths.push_back(path);
    }
    return paths;
}

AssetMemory AssetStore::HeldMemory() {
    AssetMemory memory;
    for (const AssetStore* store : Registry()) {
        if (const auto* archive = dynamic_cast<const ZipArchive*>(store->source_.get())) {
            memory.archiveBytes += archive->SizeBytes();
        }
        for (const auto& [path, asset] : store->loaded_) {
            if (const auto* texture = dynamic_cast<const Texture2D*>(asset.get())) {
                memory.textureBytes += texture->HeldBytes();
            } else if (const auto* clip = dynamic_cast<const AudioClip*>(asset.get())) {
                memory.audioBytes += clip->Data().size_bytes();
            }
        }
    }
    return memory;
}

std::size_t AssetStore::DropUnused() {
    return std::erase_if(loaded_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::size_t AssetStore::UnloadUnusedAssets() {
    std::size_t dropped = 0;
    // Dropping a material may leave its texture unused: go round until nothing more goes.
    for (std::size_t round = 1; round != 0;) {
        round = 0;
        for (AssetStore* store : Registry()) {
            round += store->DropUnused();
        }
        dropped += round;
    }
    return dropped;
}

AssetStore* AssetStore::Holding(std::string_view path) {
    const auto& stores = Registry();
    const auto it = std::find_if(stores.begin(), stores.end(), [&](const AssetStore* store) {
        return store->source_->Contains(path);
    });
    return it == stores.end() ? nullptr : *it;
}

AssetStore* AssetStore::ForSource(const AssetSource* source) {
    const auto& stores = Registry();
    const auto it = std::find_if(stores.begin(), stores.end(), [&](const AssetStore* store) {
        return store->source_.get() == source;
    });
    return it == stores.end() ? nullptr : *it;
}

}  // namespace engine
