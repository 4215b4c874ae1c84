#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;

// Unit-sized shapes centred on their origin: a sphere of diameter 1, a cube of edge 1, a
// cylinder of diameter 1 and height 2 along y, a 1 x 1 quad in the xy plane facing -z (the camera).
enum class PrimitiveType { Sphere, Cube, Cylinder, Quad };

// The shape named "Sphere", "Cube", "Cylinder" or "Quad"; none for any other name.
std::optional<PrimitiveType> PrimitiveTypeNamed(std::string_view name);

// One shared mesh per shape, made at the first call.
std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type);
// The lit white material new primitives share.
std::shared_ptr<Material> DefaultMaterial();

// A new object in the active scene named after the shape, with its mesh, the default material
// and the matching collider.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
