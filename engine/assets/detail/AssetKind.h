#pragma once

#include <string_view>

namespace engine {

// What an asset becomes, by the extension of its path.
enum class AssetKind { Text, Prefab, Texture, Audio, Material, Shader, Manifest, Unknown };

AssetKind AssetKindOf(std::string_view path);

}  // namespace engine
