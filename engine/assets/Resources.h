#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetRequests.h"
#include "engine/core/Asset.h"

namespace engine {

// The built-in resources folder: the packaged data folder's "Resources", copied from the
// content's Assets/Resources. Assets are asked for by their path below it without the
// extension ("AudioItem", "Sounds/Click"). Main thread only.
class Resources {
public:
    // Overrides the folder (tests, tools); an empty path returns to the packaged one.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();

    // Null when nothing of that name exists or it cannot be decoded.
    static std::shared_ptr<Asset> Load(std::string_view name);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return std::dynamic_pointer_cast<T>(Load(name));
    }
    // Completes at the start of a later frame, with a null asset when nothing of that name
    // exists; null only without an engine.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view name);

    // Drops, from every open store, the loaded assets nothing else holds, once the objects
    // destroyed this frame are gone: at the start of the next frame (at once without an engine).
    // A later load reads them anew.
    static void UnloadUnusedAssets();
};

}  // namespace engine
