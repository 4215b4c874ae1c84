#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {

// Shared by every built-in shader: the engine's fixed inputs and the usual transform.
constexpr const char* kCommonVertex = R"(
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in mat4 _InstanceMatrix;
uniform mat4 _MatrixVP;
#endif
)";

// Lit: one directional light, a soft ambient term and a Blinn-Phong highlight, so rings read
// as glossy plastic while keeping their colour saturated.
constexpr const char* kStandard = R"(
#ifdef VERTEX
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = _InstanceMatrix * vec4(position, 1.0);
    vNormal = mat3(_InstanceMatrix) * normal;
    vUv = uv;
    vColor = color;
    gl_Position = _MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
uniform vec4 _ViewDir;
uniform float _Glossiness;
void main() {
    vec4 base = _Color * vColor * texture(_MainTex, vUv);
    vec3 n = normalize(vNormal);
    vec3 l = normalize(_LightDir.xyz);
    vec3 v = normalize(_ViewDir.xyz);
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float shininess = mix(8.0, 96.0, _Glossiness);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * _Glossiness * step(0.0, dot(n, l));
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
    vec3 lit = base.rgb * (_Ambient.rgb + diffuse * _LightColor.rgb * 0.75)
             + (highlight + rim) * _LightColor.rgb;
    fragColor = vec4(lit, base.a);
}
#endif
)";

constexpr const char* kUnlitTexture = R"(
#ifdef VERTEX
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = _MatrixVP * _InstanceMatrix * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { fragColor = _Color * vColor * texture(_MainTex, vUv); }
#endif
)";

std::shared_ptr<Shader> Make(std::string name, const char* body) {
    return std::make_shared<Shader>(std::move(name), std::string(kCommonVertex) + body);
}

std::map<std::string, std::shared_ptr<Shader>, std::less<>> MakeBuiltins() {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    auto standard = Make("Standard", kStandard);
    standard->SetDefaultFloat("_Glossiness", 0.7f);
    shaders.emplace("Standard", std::move(standard));
    // Sprites, UI and copies are all a tinted texture; they differ in how they are drawn.
    for (const char* name : {"Unlit/Texture", "Sprites/Default", "UI/Default", "Hidden/BlitCopy"}) {
        shaders.emplace(name, Make(name, kUnlitTexture));
    }
    return shaders;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static const auto builtins = MakeBuiltins();
    if (const auto found = builtins.find(name); found != builtins.end()) {
        return found->second;
    }
    Debug::LogWarning("Shader.Find: no shader named \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace engine
