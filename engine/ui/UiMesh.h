#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// The triangles of one UI graphic, in its rect transform's local space.
class UiMesh {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    void AddVertex(const Vector3& position, const Color& color, const Vector2& uv = {0, 0}) {
        vertices_.push_back({position, uv, color});
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices_.insert(indices_.end(), {a, b, c});
    }
    // Corners in order lower left, upper left, upper right, lower right; uvs likewise.
    void AddQuad(const Vector2& min, const Vector2& max, const Color& color,
                 const Vector2& uvMin = {0, 0}, const Vector2& uvMax = {1, 1}) {
        const auto first = static_cast<std::uint32_t>(vertices_.size());
        AddVertex({min.x, min.y, 0}, color, {uvMin.x, uvMin.y});
        AddVertex({min.x, max.y, 0}, color, {uvMin.x, uvMax.y});
        AddVertex({max.x, max.y, 0}, color, {uvMax.x, uvMax.y});
        AddVertex({max.x, min.y, 0}, color, {uvMax.x, uvMin.y});
        AddTriangle(first, first + 1, first + 2);
        AddTriangle(first + 2, first + 3, first);
    }

    const std::vector<Vertex2D>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

private:
    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
