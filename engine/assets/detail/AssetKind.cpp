#include "engine/assets/detail/AssetKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "engine/assets/AssetBundleManifest.h"

namespace engine {

AssetKind AssetKindOf(std::string_view path) {
    if (path == AssetBundleManifest::kEntryName) {
        return AssetKind::Manifest;
    }
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return AssetKind::Unknown;
    }
    std::string extension(path.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::pair<std::string_view, AssetKind>, 11> kinds{{
        {".json", AssetKind::Text},
        {".txt", AssetKind::Text},
        {".prefab", AssetKind::Prefab},
        {".png", AssetKind::Texture},
        {".jpg", AssetKind::Texture},
        {".jpeg", AssetKind::Texture},
        {".wav", AssetKind::Audio},
        {".ogg", AssetKind::Audio},
        {".mp3", AssetKind::Audio},
        {".mat", AssetKind::Material},
        {".shader", AssetKind::Shader},
    }};
    const auto it = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const auto& entry) { return entry.first == extension; });
    return it == kinds.end() ? AssetKind::Unknown : it->second;
}

}  // namespace engine
