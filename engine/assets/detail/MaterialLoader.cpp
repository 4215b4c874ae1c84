#include "engine/assets/detail/MaterialLoader.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/detail/JsonValues.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

using nlohmann::json;

class MaterialBuilder {
public:
    MaterialBuilder(const std::string& path, const AssetLookup& lookup)
        : path_(path), lookup_(lookup) {}

    std::shared_ptr<Material> Build(const json& document) {
        if (!document.is_object()) {
            Report("", "the root is not a JSON object");
            return nullptr;
        }
        auto material = std::make_shared<Material>(Shader(document));
        material->SetName(std::filesystem::path(path_).stem().string());
        material->SetAssetPath(path_);
        ForEachEntry<Color>(document, "colors", [&](const std::string& name, const Color& value) {
            material->SetColor(name, value);
        });
        ForEachEntry<float>(document, "floats", [&](const std::string& name, float value) {
            material->SetFloat(name, value);
        });
        ForEachEntry<Vector4>(document, "vectors",
                              [&](const std::string& name, const Vector4& value) {
                                  material->SetVector(name, value);
                              });
        ForEachEntry<std::string>(
            document, "textures", [&](const std::string& name, const std::string& texturePath) {
                material->SetTexture(name, Find<Texture>("textures." + name, texturePath));
            });
        if (const auto queue = document.find("renderQueue"); queue != document.end()) {
            int value = Material::kOpaqueQueue;
            if (json_values::Read(*queue, value)) {
                material->SetRenderQueue(value);
            } else {
                Report("renderQueue", "expected an integer");
            }
        }
        return material;
    }

private:
    std::shared_ptr<engine::Shader> Shader(const json& document) {
        const auto shader = document.find("shader");
        if (shader == document.end() || !shader->is_string()) {
            Report("shader", "expected the shader's asset path");
            return nullptr;
        }
        return Find<engine::Shader>("shader", shader->get<std::string>());
    }

    template <class T>
    std::shared_ptr<T> Find(const std::string& entry, const std::string& assetPath) {
        const std::shared_ptr<Asset> asset = lookup_ ? lookup_(assetPath) : nullptr;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!asset) {
            Report(entry, "asset " + assetPath + " not found");
        } else if (!typed) {
            Report(entry, "asset " + assetPath + " is of the wrong kind");
        }
        return typed;
    }

    template <class T, class Apply>
    void ForEachEntry(const json& document, const char* group, Apply apply) {
        const auto it = document.find(group);
        if (it == document.end()) {
            return;
        }
        if (!it->is_object()) {
            Report(group, "expected an object");
            return;
        }
        for (const auto& [name, value] : it->items()) {
            T read{};
            if (json_values::Read(value, read)) {
                apply(name, read);
            } else {
                Report(std::string(group) + "." + name, "value of the wrong type: " + value.dump());
            }
        }
    }

    void Report(const std::string& entry, const std::string& problem) const {
        Debug::LogError("Material " + path_ + (entry.empty() ? "" : ": \"" + entry + "\"") + ": " +
                        problem);
    }

    const std::string& path_;
    const AssetLookup& lookup_;
};

}  // namespace

std::shared_ptr<Material> MaterialLoader::Build(const std::string& materialPath,
                                                const json& document, const AssetLookup& lookup) {
    return MaterialBuilder(materialPath, lookup).Build(document);
}

}  // namespace engine
