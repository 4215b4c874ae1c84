/*
 * Builds the primitive shapes in code and hands out shared instances of them. Each maker fills a
 * MeshData with vertices and triangles, and Build() moves the lists into a Mesh. Triangles are
 * wound clockwise seen from outside, which the shapes marked closed depend on, since their inner
 * sides may be left undrawn. The shapes and the default material are made at first request and
 * kept, so a change made through one holder shows for all.
 */
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/Primitives.h"

namespace engine {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// The first three lists run in parallel, one entry per vertex. Add() never merges equal vertices;
// it returns the new one's index for use in triangles.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(const Vector3& position, const Vector3& normal, const Vector2& uv) {
        vertices.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // Takes the corners in clockwise order and splits the quad along a-c: 0, 1, 2, 3 becomes the
    // triangles 0, 1, 2 and 0, 2, 3.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangles.insert(triangles.end(), {a, b, c, a, c, d});
    }
    // Vertices go in before triangles, because SetTriangles() checks the indices against them. The
    // lists are moved out, so a MeshData serves for one Build().
    std::shared_ptr<Mesh> Build(const char* name, bool closed) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetName(name);
        mesh->SetClosed(closed);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUvs(std::move(uvs));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

// A UV sphere of `segments` around and `rings` from pole to pole.
std::shared_ptr<Mesh> MakeSphere(int segments, int rings) {
    MeshData data;
    // Ring 0 is the bottom pole: polar is 0 there, so the normal is (0, -1, 0) and v is 0.
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float polar = v * std::numbers::pi_v<float>;
        // Runs to `segments` inclusive: the last column repeats the first one's positions with u =
        // 1 instead of 0, so the texture does not run backwards across the seam.
        for (int segment = 0; segment <= segments; ++segment) {
            const float u = static_cast<float>(segment) / static_cast<float>(segments);
            const Vector3 normal(std::sin(polar) * std::cos(u * kTau), -std::cos(polar),
                                 std::sin(polar) * std::sin(u * kTau));
            data.Add(normal * 0.5f, normal, {u, v});
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // A ring holds segments + 1 vertices, so with 24 segments ring 1 starts at index 25.
            // Quads touching a pole have one triangle of practically no area, which still counts
            // among the 768.
            const auto at = [segments](int r, int s) {
                return static_cast<std::uint32_t>(r * (segments + 1) + s);
            };
            data.AddQuad(at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1),
                         at(ring, segment + 1));
        }
    }
    return data.Build("Sphere", true);
}

// The sphere in full (768 triangles) and, for drawing it small, coarser ones: a silhouette of
// n segments strays from the circle by r (1 - cos(pi / n)), which each keeps within a pixel up
// to the size it serves (the antialiasing-free edge itself is a pixel's step).
std::shared_ptr<Mesh> MakeDetailedSphere() {
    std::shared_ptr<Mesh> sphere = MakeSphere(24, 16);
    // The strays at each limit, with r half the size: 13 (1 - cos(pi / 8)) = 0.99, 29 (1 - cos(pi
    // / 12)) = 0.99 and 52 (1 - cos(pi / 16)) = 1.00 pixels.
    sphere->SetDetails(
        {{26.0f, MakeSphere(8, 6)}, {58.0f, MakeSphere(12, 8)}, {104.0f, MakeSphere(16, 10)}});
    sphere->SetSphere(true);
    return sphere;
}

// A flat square face: `normal` outwards, `right` and `up` spanning it, each half an edge long.
void AddFace(MeshData& data, const Vector3& normal, const Vector3& right, const Vector3& up) {
    // Each face gets four vertices of its own, so that its normal stays flat up to the edge. The
    // corners run lower left, upper left, upper right, lower right.
    const Vector3 centre = normal * 0.5f;
    const std::uint32_t a = data.Add(centre - right - up, normal, {0, 0});
    const std::uint32_t b = data.Add(centre - right + up, normal, {0, 1});
    const std::uint32_t c = data.Add(centre + right + up, normal, {1, 1});
    const std::uint32_t d = data.Add(centre + right - up, normal, {1, 0});
    data.AddQuad(a, b, c, d);
}

std::shared_ptr<Mesh> MakeCube() {
    MeshData data;
    const float h = 0.5f;
    // For all six faces the cross product of `up` and `right` points along the normal, which makes
    // the winding clockwise from outside. Flipping the sign of just one of the two would turn a
    // face inside out.
    AddFace(data, {0, 0, -1}, {h, 0, 0}, {0, h, 0});
    AddFace(data, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});
    AddFace(data, {1, 0, 0}, {0, 0, h}, {0, h, 0});
    AddFace(data, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});
    AddFace(data, {0, 1, 0}, {h, 0, 0}, {0, 0, h});
    AddFace(data, {0, -1, 0}, {h, 0, 0}, {0, 0, -h});
    return data.Build("Cube", true);
}

std::shared_ptr<Mesh> MakeCylinder() {
    constexpr int kSegments = 24;
    constexpr float kRadius = 0.5f;
    constexpr float kHalfHeight = 1.0f;
    MeshData data;
    // Each column adds its bottom vertex and then its top one, so column s has indices 2s and 2s +
    // 1. The 25th column repeats the first with u = 1.
    for (int segment = 0; segment <= kSegments; ++segment) {
        const float u = static_cast<float>(segment) / kSegments;
        const Vector3 normal(std::cos(u * kTau), 0, std::sin(u * kTau));
        data.Add(normal * kRadius + Vector3(0, -kHalfHeight, 0), normal, {u, 0});
        data.Add(normal * kRadius + Vector3(0, kHalfHeight, 0), normal, {u, 1});
    }
    for (std::uint32_t segment = 0; segment < kSegments; ++segment) {
        const std::uint32_t base = segment * 2;
        // For segment 0 this is 0, 1, 3, 2: bottom, top, next top, next bottom.
        data.AddQuad(base, base + 1, base + 3, base + 2);
    }
    // The caps need their own rim vertices, since their normals point along the axis and the
    // side's point outwards.
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 normal(0, side, 0);
        const std::uint32_t centre = data.Add({0, side * kHalfHeight, 0}, normal, {0.5f, 0.5f});
        for (int segment = 0; segment < kSegments; ++segment) {
            const auto rim = [&](int s) {
                const float angle = static_cast<float>(s) / kSegments * kTau;
                const Vector2 dir(std::cos(angle), std::sin(angle));
                // Maps the unit circle into the texture square: a direction of (1, 0) gives (1,
                // 0.5).
                return data.Add({dir.x * kRadius, side * kHalfHeight, dir.y * kRadius}, normal,
                                dir * 0.5f + Vector2(0.5f));
            };
            // Clockwise seen from outside: the rim runs the other way round under the top cap.
            const std::uint32_t first = rim(side < 0 ? segment : segment + 1);
            const std::uint32_t second = rim(side < 0 ? segment + 1 : segment);
            data.triangles.insert(data.triangles.end(), {centre, first, second});
        }
    }
    return data.Build("Cylinder", true);
}

std::shared_ptr<Mesh> MakeQuad() {
    MeshData data;
    const std::uint32_t a = data.Add({-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
    const std::uint32_t b = data.Add({-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
    const std::uint32_t c = data.Add({0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
    const std::uint32_t d = data.Add({0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
    data.AddQuad(a, b, c, d);
    // Not closed: a lone face has a back that can be seen, and marking it closed would let that
    // side be skipped.
    return data.Build("Quad", false);
}

// Corners a shader that draws sphere impostors spreads over the sphere's outline: zero normals
// tell them from a mesh's vertices.
std::shared_ptr<Mesh> MakeSphereImpostorQuad() {
    MeshData data;
    const std::uint32_t a = data.Add({-1, -1, 0}, {0, 0, 0}, {0, 0});
    const std::uint32_t b = data.Add({-1, 1, 0}, {0, 0, 0}, {0, 1});
    const std::uint32_t c = data.Add({1, 1, 0}, {0, 0, 0}, {1, 1});
    const std::uint32_t d = data.Add({1, -1, 0}, {0, 0, 0}, {1, 0});
    data.AddQuad(a, b, c, d);
    return data.Build("SphereImpostor", false);
}

}  // namespace

// Returns the same mesh at every call, so what a renderer keeps in its GpuCache is reused.
const Mesh& SphereImpostorQuad() {
    static const std::shared_ptr<Mesh> quad = MakeSphereImpostorQuad();
    return *quad;
}

std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type) {
    // The first call builds all four. Their order must match the values of PrimitiveType, which
    // serve as indices from 0 to 3.
    static const std::array<std::shared_ptr<Mesh>, 4> meshes{MakeDetailedSphere(), MakeCube(),
                                                             MakeCylinder(), MakeQuad()};
    return meshes[static_cast<std::size_t>(type)];
}

std::shared_ptr<Material> DefaultMaterial() {
    static const auto material = [] {
        // The shader is looked up once, at the first call, and that result is kept. The name is
        // set afterwards because the constructor takes the shader's.
        auto made = std::make_shared<Material>(Shader::Find("Standard"));
        made->SetName("Default-Material");
        return made;
    }();
    return material;
}

}  // namespace engine
