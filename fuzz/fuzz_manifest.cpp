// The archive manifest's JSON: parsed or refused, never trusted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/AssetBundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto manifest = engine::AssetBundleManifest::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (manifest) {
        for (const std::string& name : manifest->GetAllAssetBundles()) {
            manifest->GetAllDependencies(name);
        }
    }
    return 0;
}
