/*
 * Keeps a material's values by name and condenses them for instanced drawing into one hash of the
 * shared values and a list of the per-instance ones. The setters store a value and then call
 * Changed(), which takes a fresh version number. Instancing() compares that number with the one
 * its cached result was made for, and rebuilds only when they differ. A setter that skipped
 * Changed() would therefore leave draws working from stale values.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "engine/render/detail/NextUniqueVersion.h"
#include "engine/render/detail/PlayfieldEpoch.h"

namespace engine {
namespace {

// Adds `value` into a running 64-bit hash (a splitmix finaliser over the combination).
void Mix(std::uint64_t& hash, std::uint64_t value) {
    std::uint64_t x = hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    hash = x ^ (x >> 31);
}

// std::hash promises equal results only within one run of the program, so these hashes must not be
// saved or compared between runs.
void MixName(std::uint64_t& hash, std::string_view name) {
    Mix(hash, std::hash<std::string_view>{}(name));
}

// Hashes the bit pattern: 0.0f and -0.0f compare equal but hash differently.
void MixFloat(std::uint64_t& hash, float value) {
    Mix(hash, std::bit_cast<std::uint32_t>(value));
}

template <class Map>
auto ValueOr(const Map& map, std::string_view name, typename Map::mapped_type fallback) {
    const auto found = map.find(name);
    return found == map.end() ? fallback : found->second;
}

// Looks the name up first, so a std::string key is built only for a name the map does not hold
// yet.
template <class Map, class Value>
void Store(Map& map, std::string_view name, Value value) {
    if (const auto found = map.find(name); found != map.end()) {
        found->second = std::move(value);
    } else {
        map.emplace(std::string(name), std::move(value));
    }
}

}  // namespace

// The base is initialised before shader_, so the name is read before the pointer is moved from.
// Setting white here means "_Color" exists from the start.
Material::Material(std::shared_ptr<Shader> shader)
    : Asset(shader ? shader->Name() : std::string("Material")),
      shader_(std::move(shader)),
      version_(NextUniqueVersion()) {
    SetColor(Color::White());
}

// Shader and textures are shared by pointer, not duplicated. The playfield mark and the cached
// instancing values are left at their defaults, so the copy works out its own.
Material::Material(const Material& other)
    : Asset(other.Name() + " (Instance)"),
      shader_(other.shader_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      renderQueue_(other.renderQueue_),
      enableInstancing_(other.enableInstancing_),
      version_(NextUniqueVersion()) {}

void Material::Changed() {
    version_ = NextUniqueVersion();
    if (drawnInPlayfield_) {
        PlayfieldEpoch::Advance();
    }
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    Changed();
}

Color Material::GetColor(std::string_view name) const {
    const Vector4 v = ValueOr(vectors_, name, Vector4(0, 0, 0, 0));
    return {v.x, v.y, v.z, v.w};
}

void Material::SetColor(std::string_view name, const Color& color) {
    Store(vectors_, name, Vector4(color.r, color.g, color.b, color.a));
    Changed();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return ValueOr(textures_, name, nullptr);
}

// A null texture is stored like any other, so HasProperty() still answers true for its name.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Store(textures_, name, std::move(texture));
    Changed();
}

float Material::GetFloat(std::string_view name) const {
    return ValueOr(floats_, name, 0.0f);
}

void Material::SetFloat(std::string_view name, float value) {
    Store(floats_, name, value);
    Changed();
}

Vector4 Material::GetVector(std::string_view name) const {
    return ValueOr(vectors_, name, Vector4(0, 0, 0, 0));
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    Store(vectors_, name, value);
    Changed();
}

// The span from PerInstanceValues() points into this cache, so it holds only until the material
// changes and is asked again.
const Material::InstancingValues& Material::Instancing() const {
    if (instancing_.version == version_) {
        return instancing_;
    }
    static const std::vector<std::string> kNone;
    const std::vector<std::string>& perInstance =
        shader_ ? shader_->PerInstanceProperties() : kNone;
    const auto takenPerInstance = [&](const std::string& name) {
        return std::find(perInstance.begin(), perInstance.end(), name) != perInstance.end();
    };
    std::uint64_t hash = 0;
    Mix(hash, std::bit_cast<std::uintptr_t>(shader_.get()));
    Mix(hash, static_cast<std::uint64_t>(renderQueue_));
    Mix(hash, enableInstancing_ ? 1 : 0);
    // The maps are sorted by name, so the order in which values were set does not affect the hash.
    // Floats are not tested against the per-instance names, because per-instance values are read
    // as vectors only.
    for (const auto& [name, value] : floats_) {
        MixName(hash, name);
        MixFloat(hash, value);
    }
    // With "_Color" per instance, a red and a blue material alike in all else get the same hash
    // and differ only in perInstanceValues.
    for (const auto& [name, value] : vectors_) {
        if (takenPerInstance(name)) {
            continue;
        }
        MixName(hash, name);
        for (int i = 0; i < 4; ++i) {
            MixFloat(hash, value[i]);
        }
    }
    for (const auto& [name, texture] : textures_) {
        MixName(hash, name);
        Mix(hash, std::bit_cast<std::uintptr_t>(texture.get()));
    }
    instancing_.sharedValuesHash = hash;
    instancing_.perInstanceValues.clear();
    // A name the material lacks adds a zero vector, which keeps the later values at their places
    // in the shader's order.
    for (const std::string& name : perInstance) {
        instancing_.perInstanceValues.push_back(GetVector(name));
    }
    instancing_.version = version_;
    return instancing_;
}

bool Material::HasProperty(std::string_view name) const {
    return floats_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

}  // namespace engine
