#include "framework/res/AssetBundlesManager.h"

#include <filesystem>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "framework/core/AppConfig.h"
#include "framework/diag/LogTool.h"
#include "framework/res/ContentRoot.h"
#include "framework/res/detail/AssetBundleNames.h"

namespace Brix_Framework {

using engine::Asset;
using engine::AssetBundle;

void AssetBundlesManager::Init() {
    LoadAssetBundleManifest();
}

bool AssetBundlesManager::InEditorSimulation() {
    return AppConfig::IsSimulate && engine::Application::IsEditor();
}

void AssetBundlesManager::Log(const std::string& message) {
    if (LogTool* log = LogTool::Instance()) {
        log->Log(message);
    }
}

void AssetBundlesManager::LogError(const std::string& message) {
    if (LogTool* log = LogTool::Instance()) {
        log->LogError(message);
    }
}

std::string AssetBundlesManager::BundleFile(const std::string& fileName) const {
    return (std::filesystem::path(assetbundlePath_) / fileName).string();
}

void AssetBundlesManager::LoadAssetBundleManifest() {
    if (InEditorSimulation()) {
        return;
    }
    assetbundlePath_ = (std::filesystem::path(ContentRoot::Folder()) / "assetbundle").string();
    std::shared_ptr<AssetBundle> archive = AssetBundle::LoadFromFile(BundleFile("assetbundle"));
    if (!archive) {
        engine::Debug::LogError("AssetBundlesManager: no archive manifest in " + assetbundlePath_ +
                                "; nothing can be loaded from archives");
        return;
    }
    manifest = archive->LoadAsset<engine::AssetBundleManifest>(
        std::string(engine::AssetBundleManifest::kEntryName));
    archive->Unload(false);
    if (!manifest) {
        engine::Debug::LogError(
            "AssetBundlesManager: the manifest archive holds no readable manifest");
    }
}

std::shared_ptr<AssetBundle> AssetBundlesManager::Remember(std::shared_ptr<AssetBundle> bundle) {
    return m_assetbundle_dic.emplace(bundle->Name(), bundle).first->second;
}

void AssetBundlesManager::LoadAsset(const std::string& bundleName, const std::string& assetName,
                                    AssetLoaded loaded, bool isAB) {
    StartCoroutine(Loaded(bundleName, assetName, std::move(loaded), isAB));
}

engine::Coroutine AssetBundlesManager::Loaded(std::string bundleName, std::string assetName,
                                              AssetLoaded loaded, bool isAB) {
    Log("[开始资源加载] " + assetName);
    if (InEditorSimulation()) {
        co_return;
    }
    if (!isAB) {
        const std::string name = AssetBundleNames::ForResources(assetName);
        auto request = engine::Resources::LoadAsync(name);
        if (!request) {
            LogError("[Resource资源加载失败] " + name);
            co_return;
        }
        co_await request;
        loaded(request->asset);
        Log("[Resource资源加载成功] " + name);
        co_return;
    }

    const std::string fileName = AssetBundleNames::ForLoad(bundleName);
    if (!manifest) {
        engine::Debug::LogWarning("AssetBundlesManager: no manifest, so " + assetName +
                                  " is not loaded");
        co_return;
    }
    for (const std::string& dependency : manifest->GetAllDependencies(fileName)) {
        if (m_assetbundle_dic.contains(dependency)) {
            continue;
        }
        auto open = AssetBundle::LoadFromFileAsync(BundleFile(dependency));
        if (open) {
            co_await open;
        }
        if (!open || !open->assetBundle) {
            LogError("[AB包依赖加载失败] " + dependency);
            co_return;
        }
        Log("[AB包依赖加载成功] " + Remember(open->assetBundle)->Name());
    }

    std::shared_ptr<engine::AssetBundleRequest> request;
    if (const auto cached = m_assetbundle_dic.find(fileName); cached != m_assetbundle_dic.end()) {
        request = cached->second->LoadAssetAsync(assetName);
        if (request) {
            co_await request;
        }
    } else {
        auto open = AssetBundle::LoadFromFileAsync(BundleFile(fileName));
        if (open) {
            co_await open;
        }
        if (!open || !open->assetBundle) {
            engine::Debug::LogWarning("AssetBundlesManager: archive " + fileName +
                                      " did not open, so " + assetName + " is not loaded");
            co_return;
        }
        request = open->assetBundle->LoadAssetAsync(assetName);
        if (request) {
            co_await request;
        }
        Remember(open->assetBundle);
    }
    if (!request) {
        LogError("[AB包资源加载失败] " + assetName);
        co_return;
    }
    loaded(request->asset);
    Log("[AB包资源加载成功] " + assetName);
}

void AssetBundlesManager::LoadInstantiateGameObject(const std::string& bundleName,
                                                    const std::string& assetName,
                                                    GameObjectLoaded loaded, bool isAB) {
    LoadAsset(
        bundleName, assetName,
        [loaded, assetName](std::shared_ptr<Asset> asset) {
            if (!asset) {
                return;
            }
            const auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
            engine::GameObject* copy =
                prefab && prefab->Root() ? engine::Instantiate(*prefab->Root()) : nullptr;
            loaded(assetName, copy);
        },
        isAB);
}

namespace {

// The typed wrappers' shared step: call back with the object cast to T, never with no object.
template <class T>
AssetBundlesManager::AssetLoaded Typed(
    engine::Delegate<void(const std::string&, std::shared_ptr<T>)> loaded, std::string assetName) {
    return [loaded = std::move(loaded),
            assetName = std::move(assetName)](std::shared_ptr<Asset> asset) {
        if (asset) {
            loaded(assetName, std::dynamic_pointer_cast<T>(asset));
        }
    };
}

}  // namespace

void AssetBundlesManager::LoadAudioClip(const std::string& bundleName, const std::string& assetName,
                                        AudioClipLoaded loaded, bool isAB) {
    LoadAsset(bundleName, assetName, Typed(std::move(loaded), assetName), isAB);
}

void AssetBundlesManager::LoadTexture2D(const std::string& bundleName, const std::string& assetName,
                                        TextureLoaded loaded, bool isAB) {
    LoadAsset(bundleName, assetName, Typed(std::move(loaded), assetName), isAB);
}

void AssetBundlesManager::LoadSprite(const std::string& bundleName, const std::string& assetName,
                                     SpriteLoaded loaded, engine::Vector2 pivot, bool isAB) {
    LoadTexture2D(
        bundleName, assetName,
        [loaded, pivot](const std::string& name, std::shared_ptr<engine::Texture2D> texture) {
            if (!texture) {
                return;
            }
            const engine::Rect whole{0, 0, static_cast<float>(texture->Width()),
                                     static_cast<float>(texture->Height())};
            loaded(name, std::make_shared<engine::Sprite>(texture, whole, pivot));
        },
        isAB);
}

void AssetBundlesManager::LoadLua(Action action) {
    StartCoroutine(LoadLuaSerializeFile(std::move(action)));
}

engine::Coroutine AssetBundlesManager::LoadLuaSerializeFile(Action action) {
    co_await engine::NextFrame{};
    Log("Lua Loaded");
    action();
}

void AssetBundlesManager::UnLoadAllAssetbundle() {
    for (const auto& [name, bundle] : m_assetbundle_dic) {
        Log("UnLoadAssetbundle name is :" + name);
        bundle->Unload(true);
    }
    m_assetbundle_dic.clear();
}

void AssetBundlesManager::UnLoadAssetbundleByName(const std::string& bundleName, bool unloadAsset) {
    if (InEditorSimulation()) {
        return;
    }
    const std::string name = AssetBundleNames::ForUnload(bundleName);
    const auto cached = m_assetbundle_dic.find(name);
    if (cached == m_assetbundle_dic.end()) {
        return;
    }
    cached->second->Unload(unloadAsset);
    m_assetbundle_dic.erase(cached);
    Log("UnLoadAssetbundleByName - bundleName is :" + name);
}

}  // namespace Brix_Framework
