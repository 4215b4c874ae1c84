#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

namespace engine {

// Triangles with per-vertex positions and, optionally, normals, texture coordinates and colours
// (each either empty or one per vertex). Indices name vertices three at a time.
class Mesh : public Asset {
public:
    Mesh();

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

    // A coarser stand-in for drawing the mesh small: it serves while the mesh's bounding
    // sphere spans at most `upToPixels` across on screen.
    struct Detail {
        float upToPixels;
        std::shared_ptr<const Mesh> mesh;
    };
    // Coarser stand-ins, in any order; none by default (the mesh is drawn as it is).
    void SetDetails(std::vector<Detail> details);
    bool HasDetails() const { return !details_.empty(); }
    // How far the farthest vertex lies from the bounds' centre, in the mesh's own units (found
    // when the details are set).
    float DetailRadius() const { return detailRadius_; }
    // The coarsest stand-in that still serves a mesh `pixels` across; the mesh itself when
    // none does.
    const Mesh& ForScreenSize(float pixels) const;

    // A closed surface, its faces wound clockwise seen from outside: nothing ever sees its inner
    // side, so an opaque one is drawn without the faces turned away from the camera. Open by
    // default (both sides drawn).
    void SetClosed(bool closed) { closed_ = closed; }
    bool IsClosed() const { return closed_; }

    // The mesh stands for the sphere of diameter 1 around its origin (the primitive sphere
    // does): a shader that draws spheres as impostors may draw that sphere in its place.
    void SetSphere(bool sphere);
    bool IsSphere() const { return sphere_; }

    // Changes with every change of the mesh, details included, and is never the same for two
    // meshes.
    std::uint64_t Version() const { return version_; }
    // From now on a change of this mesh advances the PlayfieldEpoch: a playfield draws it.
    void MarkDrawnInPlayfield() const { drawnInPlayfield_ = true; }
    GpuCache& Gpu() const { return gpu_; }

private:
    void Changed();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
    std::uint64_t version_;
    mutable bool drawnInPlayfield_ = false;
    mutable GpuCache gpu_;
    // Coarsest first.
    std::vector<Detail> details_;
    float detailRadius_ = 0;
    bool closed_ = false;
    bool sphere_ = false;
};

}  // namespace engine
