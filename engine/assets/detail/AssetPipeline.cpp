#include "engine/assets/detail/AssetPipeline.h"

#include <set>

#include "engine/assets/AssetWorker.h"
#include "engine/assets/detail/AssetAssembler.h"
#include "engine/assets/detail/AssetDecoder.h"
#include "engine/assets/detail/AssetKind.h"

namespace engine {

namespace {

// What the worker may read: the asked store first, then every other open one, for references.
AssetDecoder::Sources SourcesFor(const AssetStore& home) {
    AssetDecoder::Sources sources{home.Source()};
    for (const AssetStore* store : AssetStore::OpenStores()) {
        if (store != &home) {
            sources.push_back(store->Source());
        }
    }
    return sources;
}

// What need not be decoded again for `path`. Only prefabs and materials name other assets, so
// for anything else the list is not gathered: it grows with every asset loaded.
std::set<std::string, std::less<>> LoadedEverywhere(const std::string& path) {
    std::set<std::string, std::less<>> loaded;
    const AssetKind kind = AssetKindOf(path);
    if (kind != AssetKind::Prefab && kind != AssetKind::Material) {
        return loaded;
    }
    for (const AssetStore* store : AssetStore::OpenStores()) {
        for (std::string& path : store->LoadedPaths()) {
            loaded.insert(std::move(path));
        }
    }
    return loaded;
}

std::shared_ptr<Asset> Finish(const std::string& path, const AssetSource& homeSource,
                              DecodedAssets decoded) {
    return AssetAssembler(std::move(decoded)).Assemble(path, AssetStore::ForSource(&homeSource));
}

}  // namespace

std::shared_ptr<AssetBundleRequest> AssetPipeline::LoadAsync(AssetStore& store,
                                                             const std::string& path) {
    auto request = std::make_shared<AssetBundleRequest>();
    auto source = store.Source();
    // Held until delivered, so that unused assets released meanwhile do not take it.
    std::shared_ptr<Asset> cached = store.Cached(path);
    std::function<DecodedAssets()> work;
    if (cached) {
        work = [] { return DecodedAssets{}; };
    } else {
        work = [path, sources = SourcesFor(store), loaded = LoadedEverywhere(path)] {
            return AssetDecoder::DecodeWithReferences(path, sources, loaded);
        };
    }
    const bool started = AssetWorker::Run<DecodedAssets>(
        std::move(work), [request, source, path, cached](DecodedAssets& decoded) {
            request->asset = cached ? cached : Finish(path, *source, std::move(decoded));
            request->Complete();
        });
    return started ? request : nullptr;
}

std::shared_ptr<Asset> AssetPipeline::Load(AssetStore& store, const std::string& path) {
    if (auto cached = store.Cached(path)) {
        return cached;
    }
    return Finish(
        path, *store.Source(),
        AssetDecoder::DecodeWithReferences(path, SourcesFor(store), LoadedEverywhere(path)));
}

}  // namespace engine
