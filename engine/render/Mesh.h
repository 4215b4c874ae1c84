#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

namespace engine {

// Triangles with per-vertex positions and, optionally, normals, texture coordinates and colours
// (each either empty or one per vertex). Indices name vertices three at a time.
class Mesh : public Asset {
public:
    Mesh() { SetName("Mesh"); }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& Uvs() const { return uvs_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }

    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUvs(std::vector<Vector2> uvs);
    void SetColors(std::vector<Color> colors);
    // Indices past the vertex list, or a count that is not a multiple of three, are refused
    // with a warning: the renderer must never read outside the vertex buffer.
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    void Clear();

    // Smooth normals from the triangles' faces.
    void RecalculateNormals();

    // The smallest box around the vertices, as centre and half extents.
    Vector3 BoundsCenter() const;
    Vector3 BoundsExtents() const;

    // True when every attribute list is empty or matches the vertex count.
    bool IsConsistent() const;

    std::uint64_t Version() const { return version_; }
    GpuCache& Gpu() const { return gpu_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
    std::uint64_t version_ = 1;
    mutable GpuCache gpu_;
};

}  // namespace engine
