#include "engine/assets/AssetBundle.h"

#include <filesystem>

#include "engine/assets/AssetWorker.h"
#include "engine/assets/detail/AssetPipeline.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

struct OpenedArchive {
    std::unique_ptr<ZipArchive> archive;
    std::string error;
};

OpenedArchive OpenArchive(const std::string& path) {
    OpenedArchive opened;
    opened.archive = ZipArchive::OpenFile(path, opened.error);
    return opened;
}

}  // namespace

AssetBundle::AssetBundle(std::string name, std::shared_ptr<const ZipArchive> archive)
    : Object(std::move(name)),
      archive_(archive),
      store_(std::make_unique<AssetStore>(std::move(archive))) {
    Open().push_back(this);
}

AssetBundle::~AssetBundle() {
    std::erase(Open(), this);
}

std::vector<AssetBundle*>& AssetBundle::Open() {
    static std::vector<AssetBundle*> open;
    return open;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> loaded;
    for (AssetBundle* bundle : Open()) {
        if (!bundle->IsUnloaded()) {
            loaded.push_back(bundle);
        }
    }
    return loaded;
}

std::shared_ptr<AssetBundle> AssetBundle::FromArchive(const std::string& path,
                                                      std::unique_ptr<ZipArchive> archive,
                                                      const std::string& error) {
    if (!archive) {
        Debug::LogError("AssetBundle: cannot open " + error);
        return nullptr;
    }
    std::string name = archive->Comment();
    if (name.empty()) {
        name = std::filesystem::path(path).filename().string();
        Debug::LogWarning("AssetBundle " + path + " records no name of its own; using " + name);
    }
    return std::make_shared<AssetBundle>(std::move(name), std::move(archive));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    OpenedArchive opened = OpenArchive(path);
    return FromArchive(path, std::move(opened.archive), opened.error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                      const std::string& name) {
    std::string error;
    std::unique_ptr<ZipArchive> archive = ZipArchive::OpenBytes(std::move(bytes), error);
    return FromArchive(name, std::move(archive), name + ": " + error);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    const bool started = AssetWorker::Run<OpenedArchive>(
        [path] { return OpenArchive(path); },
        [request, path](OpenedArchive& opened) {
            request->assetBundle = FromArchive(path, std::move(opened.archive), opened.error);
            request->Complete();
        });
    return started ? request : nullptr;
}

bool AssetBundle::Contains(std::string_view assetPath) const {
    return store_ && archive_->Contains(assetPath);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    return store_ ? archive_->EntryNames() : std::vector<std::string>{};
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& assetPath) {
    if (!store_) {
        Debug::LogError("AssetBundle " + Name() + " is unloaded; cannot load " + assetPath);
        return nullptr;
    }
    return AssetPipeline::Load(*store_, assetPath);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetPath) {
    if (!store_) {
        Debug::LogError("AssetBundle " + Name() + " is unloaded; cannot load " + assetPath);
        return nullptr;
    }
    return AssetPipeline::LoadAsync(*store_, assetPath);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    (void)unloadAllLoadedObjects;
    store_.reset();
}

}  // namespace engine
