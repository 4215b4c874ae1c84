#include "engine/render/Material.h"

namespace engine {
namespace {

template <class Map>
auto ValueOr(const Map& map, std::string_view name, typename Map::mapped_type fallback) {
    const auto found = map.find(name);
    return found == map.end() ? fallback : found->second;
}

template <class Map, class Value>
void Store(Map& map, std::string_view name, Value value) {
    if (const auto found = map.find(name); found != map.end()) {
        found->second = std::move(value);
    } else {
        map.emplace(std::string(name), std::move(value));
    }
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader)
    : Asset(shader ? shader->Name() : std::string("Material")), shader_(std::move(shader)) {
    SetColor(Color::White());
}

Material::Material(const Material& other)
    : Asset(other.Name() + " (Instance)"),
      shader_(other.shader_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      renderQueue_(other.renderQueue_),
      enableInstancing_(other.enableInstancing_) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
}

Color Material::GetColor(std::string_view name) const {
    const Vector4 v = ValueOr(vectors_, name, Vector4(0, 0, 0, 0));
    return {v.x, v.y, v.z, v.w};
}

void Material::SetColor(std::string_view name, const Color& color) {
    Store(vectors_, name, Vector4(color.r, color.g, color.b, color.a));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return ValueOr(textures_, name, nullptr);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Store(textures_, name, std::move(texture));
}

float Material::GetFloat(std::string_view name) const {
    return ValueOr(floats_, name, 0.0f);
}

void Material::SetFloat(std::string_view name, float value) {
    Store(floats_, name, value);
}

Vector4 Material::GetVector(std::string_view name) const {
    return ValueOr(vectors_, name, Vector4(0, 0, 0, 0));
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    Store(vectors_, name, value);
}

bool Material::HasProperty(std::string_view name) const {
    return floats_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

}  // namespace engine
