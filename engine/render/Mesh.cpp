/*
 * Stores vertex lists and triangle indices, and keeps each index inside the vertex list:
 * SetTriangles refuses a list that breaks this, and SetVertices drops triangles that no longer
 * fit. Vertices must therefore be set before the triangles that use them. Normals, texture
 * coordinates and colours are taken at any length, and IsConsistent() tells whether they match.
 * Changes to the data go through Changed(), which renews the version and, for a mesh marked as
 * drawn in a playfield, advances the PlayfieldEpoch.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/render/detail/NextUniqueVersion.h"
#include "engine/render/detail/PlayfieldEpoch.h"

namespace engine {
namespace {

// No vertices give two zero corners, hence a zero centre and zero extents. Nothing is cached: each
// call walks the whole list.
std::pair<Vector3, Vector3> BoundsCorners(const std::vector<Vector3>& vertices) {
    if (vertices.empty()) {
        return {Vector3(0), Vector3(0)};
    }
    Vector3 low = vertices.front();
    Vector3 high = low;
    for (const Vector3& v : vertices) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    return {low, high};
}

}  // namespace

Mesh::Mesh() : version_(NextUniqueVersion()) {
    SetName("Mesh");
}

void Mesh::Changed() {
    version_ = NextUniqueVersion();
    if (drawnInPlayfield_) {
        PlayfieldEpoch::Advance();
    }
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // Indices that pointed past a shorter vertex list would make the renderer read out of bounds.
    if (std::any_of(triangles_.begin(), triangles_.end(),
                    [&](std::uint32_t index) { return index >= vertices_.size(); })) {
        Debug::LogWarning("Mesh \"" + Name() +
                          "\": vertices shrank below the triangles' indices, "
                          "triangles cleared");
        triangles_.clear();
    }
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUvs(std::vector<Vector2> uvs) {
    uvs_ = std::move(uvs);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Changed();
}

// A refused list leaves the earlier triangles in place. An empty list passes both tests and
// removes them.
bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    const bool inRange = std::all_of(triangles.begin(), triangles.end(),
                                     [&](std::uint32_t index) { return index < vertices_.size(); });
    if (triangles.size() % 3 != 0 || !inRange) {
        Debug::LogWarning("Mesh \"" + Name() + "\": triangle list refused (" +
                          std::to_string(triangles.size()) + " indices for " +
                          std::to_string(vertices_.size()) + " vertices)");
        return false;
    }
    triangles_ = std::move(triangles);
    Changed();
    return true;
}

// Details, their radius and the closed and sphere marks stay as they were.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    triangles_.clear();
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3(0));
    // Written as i + 2 < size because size - 2 would wrap round to a huge unsigned number for an
    // empty list.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const std::uint32_t a = triangles_[i];
        const std::uint32_t b = triangles_[i + 1];
        const std::uint32_t c = triangles_[i + 2];
        // Area-weighted: big faces count more, as they should for a smooth surface.
        const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& normal : normals) {
        const float length = glm::length(normal);
        // A vertex that no triangle uses, or whose faces cancel out, has a zero sum; dividing by
        // its length would give NaN.
        normal = length > 0 ? normal / length : Vector3(0, 0, -1);
    }
    SetNormals(std::move(normals));
}

Vector3 Mesh::BoundsCenter() const {
    const auto [low, high] = BoundsCorners(vertices_);
    return (low + high) * 0.5f;
}

Vector3 Mesh::BoundsExtents() const {
    const auto [low, high] = BoundsCorners(vertices_);
    return (high - low) * 0.5f;
}

void Mesh::SetDetails(std::vector<Detail> details) {
    std::erase_if(details, [](const Detail& detail) { return !detail.mesh; });
    std::sort(details.begin(), details.end(),
              [](const Detail& a, const Detail& b) { return a.upToPixels < b.upToPixels; });
    details_ = std::move(details);
    const Vector3 centre = BoundsCenter();
    detailRadius_ = 0;
    for (const Vector3& vertex : vertices_) {
        detailRadius_ = std::max(detailRadius_, glm::length(vertex - centre));
    }
    Changed();
}

void Mesh::SetSphere(bool sphere) {
    sphere_ = sphere;
    Changed();
}

const Mesh& Mesh::ForScreenSize(float pixels) const {
    for (const Detail& detail : details_) {
        if (pixels <= detail.upToPixels) {
            return *detail.mesh;
        }
    }
    return *this;
}

bool Mesh::IsConsistent() const {
    const auto matches = [&](std::size_t size) { return size == 0 || size == vertices_.size(); };
    return matches(normals_.size()) && matches(uvs_.size()) && matches(colors_.size());
}

}  // namespace engine
