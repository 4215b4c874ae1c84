#include "engine/assets/AssetBundleManifest.h"

#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view json,
                                                                std::string& error) {
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "the manifest is not a JSON object";
        return nullptr;
    }
    const auto bundles = document.find("AssetBundles");
    if (bundles == document.end() || !bundles->is_object()) {
        error = "the manifest has no \"AssetBundles\" object";
        return nullptr;
    }
    auto manifest = std::make_shared<AssetBundleManifest>();
    manifest->SetName("AssetBundleManifest");
    for (const auto& [name, entry] : bundles->items()) {
        const auto list = entry.is_object() ? entry.find("Dependencies") : entry.end();
        if (list == entry.end() || !list->is_array()) {
            error = "archive " + name + " has no \"Dependencies\" list";
            return nullptr;
        }
        std::vector<std::string>& dependencies = manifest->dependencies_[name];
        for (const auto& dependency : *list) {
            if (!dependency.is_string()) {
                error = "archive " + name + " lists a dependency that is not a name";
                return nullptr;
            }
            dependencies.push_back(dependency.get<std::string>());
        }
    }
    return manifest;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(
    std::string_view bundleName) const {
    const auto it = dependencies_.find(bundleName);
    return it == dependencies_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [name, dependencies] : dependencies_) {
        names.push_back(name);
    }
    return names;
}

}  // namespace engine
