#pragma once

#include <string>
#include <string_view>

namespace Brix_Framework {

// How callers' archive and asset names become the names the loader looks for.
class AssetBundleNames {
public:
    static constexpr std::string_view kExtension = ".assetbundle";

    // Loading order: extension unless the text already contains it, lower case, "/" -> "-",
    // blank -> "(_)". "Assets/AssetBundles/Game/GameScenes" ->
    // "assets-assetbundles-game-gamescenes.assetbundle".
    static std::string ForLoad(std::string_view bundleName);
    // Unloading order: lower case, "/" -> "-", blank -> "(_)", then the extension unless contained.
    static std::string ForUnload(std::string_view bundleName);
    // A resources-folder name: every "Assets/Resources/" removed, then cut at the first ".".
    // "Assets/Resources/AudioItem.prefab" -> "AudioItem".
    static std::string ForResources(std::string_view assetName);
};

}  // namespace Brix_Framework
