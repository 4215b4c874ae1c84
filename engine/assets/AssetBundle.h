#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRequests.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ZipArchive.h"
#include "engine/core/Object.h"

namespace engine {

// An open archive. Its name is the one the archive records for itself (its zip comment), which
// is its file name; its entries are full project paths
// ("Assets/AssetBundles/Config/UIConfig.json"). Loading an asset twice gives the same object. Main
// thread only.
class AssetBundle final : public Object {
public:
    AssetBundle(std::string name, std::shared_ptr<const ZipArchive> archive);
    ~AssetBundle() override;

    // Null (and an error in the log) when the file is missing or not an archive.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    // Opens an archive held in memory (a download); `name` stands in when it records none.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                       const std::string& name);
    // Opens on the asset worker; completes at the start of a later frame. Null without an engine.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

    bool Contains(std::string_view assetPath) const;
    std::vector<std::string> GetAllAssetNames() const;

    // Null when the archive holds no such asset or it cannot be decoded (the reason is logged).
    std::shared_ptr<Asset> LoadAsset(const std::string& assetPath);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetPath));
    }
    // Null once the archive has been unloaded, or without an engine.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetPath);

    // Closes the archive and drops the objects loaded from it. Objects someone still holds stay
    // valid: shared assets cannot be pulled from under their users, so `unloadAllLoadedObjects`
    // changes nothing beyond that.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return !store_; }

    // Every archive open now, in opening order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();

private:
    static std::shared_ptr<AssetBundle> FromArchive(const std::string& path,
                                                    std::unique_ptr<ZipArchive> archive,
                                                    const std::string& error);
    static std::vector<AssetBundle*>& Open();

    std::shared_ptr<const ZipArchive> archive_;
    std::unique_ptr<AssetStore> store_;
};

}  // namespace engine
