#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// The dependency lists of every archive, read from the manifest archive "assetbundle".
class AssetBundleManifest : public Asset {
public:
    // The manifest's entry inside the manifest archive.
    static constexpr std::string_view kEntryName = "AssetBundleManifest";

    // Null, with the reason in `error`, when the text is not a well-formed manifest.
    static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json, std::string& error);

    // Every archive `bundleName` needs, directly or indirectly, each listed after the archives it
    // needs itself; empty for an unknown name.
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
    std::vector<std::string> GetAllAssetBundles() const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> dependencies_;
};

}  // namespace engine
