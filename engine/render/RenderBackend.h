#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/IntRect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Per-camera values every shader sees.
struct ViewState {
    Matrix4 view{1};
    Matrix4 projection{1};
    Vector3 towardsCamera{0, 0, -1};
    Vector3 towardsLight{-0.45f, 0.65f, -0.6f};
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.42f, 0.45f, 0.5f, 1};
    float time = 0;
};

// One mesh with one material at one or more placements (instanced when more than one). For a
// shader with per-instance values, `instanceValues` holds each instance's, instance after
// instance, in the shader's order.
//
// Instances that are children of a few parents (a ring's balls) may come as placements on their
// parents: `parents` then holds the parents' object-to-world matrices (at most kMaxParents),
// `parentOf` each instance's index in it, and `instances` each instance's placement on its
// parent, which stays as it was while the child does not move on its parent. With no parents,
// `instances` are object-to-world matrices. InstanceMatrix gives an instance's either way.
struct MeshDraw {
    // Few enough that finding an instance's parent among them takes a short look.
    static constexpr std::size_t kMaxParents = 16;

    const Mesh& mesh;
    const Material& material;
    const Shader& shader;
    std::span<const Matrix4> instances;
    bool blended = false;
    std::span<const Vector4> instanceValues = {};
    std::span<const Matrix4> parents = {};
    std::span<const std::uint32_t> parentOf = {};
};

// Instance `i`'s object-to-world matrix.
inline Matrix4 InstanceMatrix(const MeshDraw& draw, std::size_t i) {
    if (draw.parents.empty()) {
        return draw.instances[i];
    }
    Matrix4 world;
    math::MultiplyPlacementsInto(draw.parents[draw.parentOf[i]], draw.instances[i], world);
    return world;
}

// A vertex of flat, coloured, textured geometry: sprites, UI images, text.
struct Vertex2D {
    Vector3 position{0};
    Vector2 uv{0};
    Color color = Color::White();
};

// Triangles of Vertex2D drawn blended with one texture (null: plain white).
struct Batch2D {
    const Texture* texture = nullptr;
    const Material* material = nullptr;
    const Shader& shader;
    std::span<const Vertex2D> vertices;
    std::span<const std::uint32_t> indices;
    // Only pixels inside this window rectangle are touched.
    std::optional<IntRect> clip;
    // Sprites hide behind the playfield's meshes; UI draws over everything.
    bool depthTest = false;
};

// Where pictures are made: a real GPU or nothing at all. The render system decides what is drawn
// and in what order; a backend only carries the calls out.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual std::string_view Name() const = 0;
    // False for a backend that draws nothing (headless runs).
    virtual bool DrawsPixels() const = 0;

    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    // Following calls draw into `target` (null: the window) inside `viewport` of it.
    virtual void SetTarget(RenderTexture* target, const IntRect& viewport) = 0;
    virtual void Clear(const std::optional<Color>& color, bool depth) = 0;
    virtual void SetView(const ViewState& view) = 0;
    virtual void DrawMesh(const MeshDraw& draw) = 0;
    virtual void Draw2D(const Batch2D& batch) = 0;
    // Draws `source` over the current viewport through `shader` with `material`'s values.
    virtual void Blit(RenderTexture& source, const Material* material, const Shader& shader) = 0;
    // Copies the picture inside the current viewport of the current target (the window, or a
    // texture of one sample a pixel) into `destination`, from its lower left corner.
    virtual void CopyViewportTo(RenderTexture& destination) = 0;
    // The window's current picture; null when the backend has none.
    virtual std::shared_ptr<Texture2D> ReadScreen() = 0;
};

}  // namespace engine
