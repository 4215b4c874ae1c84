#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/GpuResource.h"

namespace engine {

// A GLSL program written as one text with `#ifdef VERTEX` and `#ifdef FRAGMENT` sections. The
// renderer compiles it at its first use; one that does not compile is reported once and from then
// on reads as unsupported, and whatever uses it is skipped.
//
// What the renderer provides: vertex inputs at fixed locations (0 position, 1 normal, 2 uv,
// 3 colour, 4-7 the mat4 `_InstanceMatrix`, object to world, one per instance); uniforms
// `_MatrixVP`, `_MatrixV`, `_MatrixP`, `_ViewDir` (towards the camera), `_LightDir` (towards the
// light), `_LightColor`, `_Ambient`, `_Time` (t/20, t, 2t, 3t), `_ScreenParams` (width, height of
// the target), and every material value under its own name: floats as float, colours and vectors
// as vec4, textures as sampler2D. A blit draws the unit square (0..1) with `_MainTex` the source.
//
// A line `#pragma per_instance _Color _Tint` names vector-valued material values the shader takes
// per instance instead: each is then a vec4 vertex input of that name (no layout location; the
// renderer binds it), which the vertex stage hands on to the fragment stage as it needs.
// Renderers whose materials differ only in those values (same shader, mesh and every other
// value) are drawn together in one instanced draw, each instance with its own material's values.
//
// A line `#pragma sphere_impostor` says the shader can draw a sphere as an impostor: a quad the
// fragment stage cuts the sphere out of, finding where each pixel's view ray meets it and
// writing that depth. A sphere mesh (Mesh::IsSphere) the shader draws at an even scale is then
// handed to it as the engine's impostor quad (SphereImpostorQuad) instead of triangles: four
// corners at positions (+-1, +-1, 0) with a zero normal, which no mesh vertex has, so the
// vertex stage tells them from a mesh's vertices (it still draws the mesh under an uneven
// scale). The sphere is the one of diameter 1 around the object's origin, as `_InstanceMatrix`
// places it.
class Shader : public Asset {
public:
    static constexpr std::size_t kMaxPerInstanceProperties = 4;

    Shader(std::string name, std::string source);

    const std::string& Source() const { return source_; }

    // The text the compiler sees for each stage: the version line, the stage's define, the source.
    std::string VertexSource() const { return StageSource("VERTEX"); }
    std::string FragmentSource() const { return StageSource("FRAGMENT"); }

    // False once compiling failed, or when the text lacks one of the two stages.
    bool IsSupported() const { return !failed_; }
    // Called by the renderer with the compiler's message; logs it the first time only.
    void MarkFailed(const std::string& reason);

    // Values a material that does not set a parameter gets (the lit shader's gloss, say).
    void SetDefaultFloat(const std::string& name, float value) { defaultFloats_[name] = value; }
    const std::map<std::string, float, std::less<>>& DefaultFloats() const {
        return defaultFloats_;
    }

    // The material values taken per instance, in the order the pragma names them.
    const std::vector<std::string>& PerInstanceProperties() const { return perInstance_; }
    // Whether the shader draws spheres as impostors.
    bool DrawsSphereImpostors() const { return drawsSphereImpostors_; }

    // One of the engine's own shaders by name ("Standard", "Unlit/Texture", "Sprites/Default",
    // "UI/Default", "Hidden/BlitCopy"); null, with a warning, for any other name.
    static std::shared_ptr<Shader> Find(std::string_view name);

    GpuCache& Gpu() const { return gpu_; }

private:
    std::string StageSource(const char* stageDefine) const;
    void ReadPragmas();

    std::string source_;
    std::vector<std::string> perInstance_;
    bool drawsSphereImpostors_ = false;
    std::map<std::string, float, std::less<>> defaultFloats_;
    bool failed_ = false;
    mutable GpuCache gpu_;
};

}  // namespace engine
