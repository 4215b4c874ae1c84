#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// A shader with its parameter values: the main colour "_Color", textures, floats and vectors by
// name. Renderers share a material until one asks for its own copy (see MeshRenderer).
class Material : public Asset {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTexture = "_MainTex";

    explicit Material(std::shared_ptr<Shader> shader);
    // A copy with the same shader and values, named "<name> (Instance)"; later changes to either
    // leave the other alone.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    Color GetColor() const { return GetColor(kColor); }
    void SetColor(const Color& color) { SetColor(kColor, color); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);

    std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture> texture) {
        SetTexture(kMainTexture, std::move(texture));
    }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    // Unset names read as 0 / a zero vector.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);

    bool HasProperty(std::string_view name) const;

    // Transparent materials are drawn after the opaque ones, back to front, blended.
    void SetRenderQueue(int queue) {
        renderQueue_ = queue;
        Changed();
    }
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;
    bool IsTransparent() const { return renderQueue_ >= kTransparentQueue; }

    // Enables GPU instancing for renderers that share this material and a mesh.
    bool EnableInstancing() const { return enableInstancing_; }
    void SetEnableInstancing(bool enable) {
        enableInstancing_ = enable;
        Changed();
    }

    // For a shader that takes some values per instance (Shader::PerInstanceProperties): a hash
    // of everything else a draw takes from this material (shader, queue, values, textures), so
    // that materials alike in all of it are drawn together; and the per-instance values, in the
    // shader's order. Both are worked out again only after the material has changed.
    std::uint64_t SharedValuesHash() const { return Instancing().sharedValuesHash; }
    std::span<const Vector4> PerInstanceValues() const { return Instancing().perInstanceValues; }

    // Changes with every change of the material, and is never the same for two materials.
    std::uint64_t Version() const { return version_; }
    // From now on a change of this material advances the PlayfieldEpoch: a playfield draws it.
    void MarkDrawnInPlayfield() const { drawnInPlayfield_ = true; }

    using FloatMap = std::map<std::string, float, std::less<>>;
    using VectorMap = std::map<std::string, Vector4, std::less<>>;
    using TextureMap = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;
    // Colours are kept as vectors too: a shader sees every vector-valued parameter alike.
    const FloatMap& Floats() const { return floats_; }
    const VectorMap& Vectors() const { return vectors_; }
    const TextureMap& Textures() const { return textures_; }

private:
    struct InstancingValues {
        std::uint64_t version = 0;
        std::uint64_t sharedValuesHash = 0;
        std::vector<Vector4> perInstanceValues;
    };

    void Changed();
    const InstancingValues& Instancing() const;

    std::shared_ptr<Shader> shader_;
    FloatMap floats_;
    VectorMap vectors_;
    TextureMap textures_;
    int renderQueue_ = kOpaqueQueue;
    bool enableInstancing_ = true;
    // Changes with every change, never the same for two materials that differ; the instancing
    // values are of the version they name.
    std::uint64_t version_;
    mutable bool drawnInPlayfield_ = false;
    mutable InstancingValues instancing_;
};

}  // namespace engine
