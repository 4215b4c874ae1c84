#include "engine/assets/detail/AssetDecoder.h"

#include <deque>
#include <filesystem>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

using nlohmann::json;

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::string ExtensionOf(const std::string& path) {
    return std::filesystem::path(path).extension().string();
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    // One block copy; built from the byte iterators it would go character by character.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Walks with its own stack: a prefab nested thousands deep is outside input, and recursion
// would run out of the worker thread's stack long before the prefab loader refuses the depth.
void CollectAssetReferences(const json& document, std::set<std::string>& out) {
    std::vector<const json*> pending{&document};
    while (!pending.empty()) {
        const json& value = *pending.back();
        pending.pop_back();
        if (value.is_object()) {
            if (const auto asset = value.find("asset");
                asset != value.end() && asset->is_string()) {
                out.insert(asset->get<std::string>());
            }
        }
        if (value.is_structured()) {
            for (const auto& child : value) {
                pending.push_back(&child);
            }
        }
    }
}

void CollectMaterialReferences(const json& document, std::set<std::string>& out) {
    if (!document.is_object()) {
        return;
    }
    if (const auto shader = document.find("shader");
        shader != document.end() && shader->is_string()) {
        out.insert(shader->get<std::string>());
    }
    if (const auto textures = document.find("textures");
        textures != document.end() && textures->is_object()) {
        for (const auto& texture : *textures) {
            if (texture.is_string()) {
                out.insert(texture.get<std::string>());
            }
        }
    }
}

std::shared_ptr<Asset> DecodeReady(AssetKind kind, const std::string& path,
                                   const std::vector<std::uint8_t>& bytes, std::string& error) {
    switch (kind) {
        case AssetKind::Text:
            return std::make_shared<TextAsset>(NameOf(path), AsText(bytes));
        case AssetKind::Shader:
            return std::make_shared<engine::Shader>(NameOf(path), AsText(bytes));
        case AssetKind::Texture:
            return Texture2D::Decode(NameOf(path), bytes);
        case AssetKind::Audio:
            return AudioClip::Decode(NameOf(path), bytes, ExtensionOf(path));
        case AssetKind::Manifest:
            return AssetBundleManifest::Parse(AsText(bytes), error);
        default:
            error = "no asset kind for this extension";
            return nullptr;
    }
}

}  // namespace

std::set<std::string> AssetDecoder::References(AssetKind kind, const json& document) {
    std::set<std::string> references;
    if (kind == AssetKind::Prefab) {
        CollectAssetReferences(document, references);
    } else if (kind == AssetKind::Material) {
        CollectMaterialReferences(document, references);
    }
    return references;
}

DecodedAsset AssetDecoder::Decode(const std::string& path, const AssetSource& source) {
    DecodedAsset decoded;
    decoded.kind = AssetKindOf(path);
    std::optional<std::vector<std::uint8_t>> bytes = source.Read(path, decoded.error);
    if (!bytes) {
        return decoded;
    }
    if (decoded.kind == AssetKind::Prefab || decoded.kind == AssetKind::Material) {
        decoded.document = json::parse(bytes->begin(), bytes->end(), nullptr, false);
        if (decoded.document.is_discarded()) {
            decoded.error = "broken JSON";
        }
        return decoded;
    }
    decoded.ready = DecodeReady(decoded.kind, path, *bytes, decoded.error);
    if (decoded.ready) {
        decoded.ready->SetAssetPath(path);
    } else if (decoded.error.empty()) {
        decoded.error = "could not be decoded";
    }
    return decoded;
}

DecodedAssets AssetDecoder::DecodeWithReferences(
    const std::string& path, const Sources& sources,
    const std::set<std::string, std::less<>>& alreadyLoaded) {
    DecodedAssets decoded;
    if (sources.empty()) {
        return decoded;
    }
    decoded.emplace(path, Decode(path, *sources.front()));
    std::deque<std::string> waiting{path};
    while (!waiting.empty()) {
        const DecodedAsset& current = decoded.at(waiting.front());
        waiting.pop_front();
        for (const std::string& reference : References(current.kind, current.document)) {
            if (decoded.contains(reference) || alreadyLoaded.contains(reference)) {
                continue;
            }
            for (const auto& source : sources) {
                if (source->Contains(reference)) {
                    decoded.emplace(reference, Decode(reference, *source));
                    waiting.push_back(reference);
                    break;
                }
            }
        }
    }
    return decoded;
}

}  // namespace engine
