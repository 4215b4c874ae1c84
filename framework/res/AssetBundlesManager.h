#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/core/MonoSingleton.h"

namespace Brix_Framework {

// Opens archives on demand (their dependencies first, one after the other), keeps every opened
// archive for the rest of the run and loads one asset at a time, handing it to a callback on the
// main thread. A failed load never calls back; it writes its line through LogTool.
class AssetBundlesManager : public MonoSingleton<AssetBundlesManager> {
    WRT_COMPONENT(AssetBundlesManager)
public:
    using AssetLoaded = engine::Delegate<void(std::shared_ptr<engine::Asset>)>;
    using GameObjectLoaded = engine::Delegate<void(const std::string&, engine::GameObject*)>;
    using AudioClipLoaded =
        engine::Delegate<void(const std::string&, std::shared_ptr<engine::AudioClip>)>;
    using TextureLoaded =
        engine::Delegate<void(const std::string&, std::shared_ptr<engine::Texture2D>)>;
    using SpriteLoaded =
        engine::Delegate<void(const std::string&, std::shared_ptr<engine::Sprite>)>;
    using Action = engine::Delegate<void()>;

    void LoadAssetBundleManifest();

    // Runs the load routine as a deferred step of this manager; its start line is written before
    // this returns. `loaded` gets the object, or none when the archive holds no such asset.
    void LoadAsset(const std::string& bundleName, const std::string& assetName, AssetLoaded loaded,
                   bool isAB = true);
    engine::Coroutine Loaded(std::string bundleName, std::string assetName, AssetLoaded loaded,
                             bool isAB);

    // The typed wrappers call back only with an object; it is none when the asset is of another
    // kind.
    void LoadInstantiateGameObject(const std::string& bundleName, const std::string& assetName,
                                   GameObjectLoaded loaded, bool isAB = true);
    void LoadAudioClip(const std::string& bundleName, const std::string& assetName,
                       AudioClipLoaded loaded, bool isAB = true);
    void LoadTexture2D(const std::string& bundleName, const std::string& assetName,
                       TextureLoaded loaded, bool isAB = true);
    // A sprite over the whole texture with the given pivot.
    void LoadSprite(const std::string& bundleName, const std::string& assetName,
                    SpriteLoaded loaded, engine::Vector2 pivot = {0, 0}, bool isAB = true);

    void LoadLua(Action action);
    engine::Coroutine LoadLuaSerializeFile(Action action);

    void UnLoadAllAssetbundle();
    void UnLoadAssetbundleByName(const std::string& bundleName, bool unloadAsset);

    const std::shared_ptr<engine::AssetBundleManifest>& Manifest() const { return manifest; }
    const std::string& AssetbundlePath() const { return assetbundlePath_; }
    const std::map<std::string, std::shared_ptr<engine::AssetBundle>>& Cache() const {
        return m_assetbundle_dic;
    }

protected:
    void Init() override;

private:
    // True inside the engine's editor with IsSimulate set: nothing is read from archives then.
    static bool InEditorSimulation();
    std::string BundleFile(const std::string& fileName) const;
    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    // Keeps the archive already cached under the same name, should an overlapping load have
    // opened it too, so every user shares one archive.
    std::shared_ptr<engine::AssetBundle> Remember(std::shared_ptr<engine::AssetBundle> bundle);

    std::shared_ptr<engine::AssetBundleManifest> manifest;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_assetbundle_dic;
    std::string assetbundlePath_;
};

}  // namespace Brix_Framework
