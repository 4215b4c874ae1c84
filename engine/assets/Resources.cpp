#include "engine/assets/Resources.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetWorker.h"
#include "engine/assets/detail/AssetPipeline.h"
#include "engine/assets/detail/ResourceFolder.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

std::filesystem::path& FolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

std::unique_ptr<AssetStore>& StoreSlot() {
    static std::unique_ptr<AssetStore> store;
    return store;
}

// Opened at first use, so the packaged folder is asked for only once the app has set it.
AssetStore& Store() {
    auto& store = StoreSlot();
    if (!store) {
        store = std::make_unique<AssetStore>(std::make_shared<ResourceFolder>(Resources::Folder()));
    }
    return *store;
}

const ResourceFolder& Folder(AssetStore& store) {
    return static_cast<const ResourceFolder&>(*store.Source());
}

std::string ResolveOrWarn(AssetStore& store, std::string_view name) {
    std::string path = Folder(store).Resolve(name);
    if (path.empty()) {
        Debug::LogWarning("Resources: nothing named \"" + std::string(name) + "\" in " +
                          Folder(store).Folder().string());
    }
    return path;
}

}  // namespace

void Resources::SetFolder(const std::filesystem::path& folder) {
    FolderOverride() = folder;
    StoreSlot().reset();
}

std::filesystem::path Resources::Folder() {
    if (!FolderOverride().empty()) {
        return FolderOverride();
    }
    return std::filesystem::path(Application::StreamingAssetsPath()) / "Resources";
}

std::shared_ptr<Asset> Resources::Load(std::string_view name) {
    AssetStore& store = Store();
    const std::string path = ResolveOrWarn(store, name);
    return path.empty() ? nullptr : AssetPipeline::Load(store, path);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view name) {
    AssetStore& store = Store();
    const std::string path = ResolveOrWarn(store, name);
    if (!path.empty()) {
        return AssetPipeline::LoadAsync(store, path);
    }
    auto request = std::make_shared<ResourceRequest>();
    const bool started =
        AssetWorker::Run<bool>([] { return true; }, [request](bool&) { request->Complete(); });
    return started ? request : nullptr;
}

void Resources::UnloadUnusedAssets() {
    // Objects destroyed this frame still hold their assets until the frame's end.
    if (Engine* engine = Engine::Current()) {
        engine->MainThread().Post([] { AssetStore::UnloadUnusedAssets(); });
    } else {
        AssetStore::UnloadUnusedAssets();
    }
}

}  // namespace engine
