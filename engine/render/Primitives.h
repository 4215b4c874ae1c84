#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/PrimitiveType.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;

// The shape named "Sphere", "Cube", "Cylinder" or "Quad"; none for any other name.
std::optional<PrimitiveType> PrimitiveTypeNamed(std::string_view name);

// One shared mesh per shape, made at the first call.
std::shared_ptr<Mesh> GetPrimitiveMesh(PrimitiveType type);
// What a shader that draws spheres as impostors is given for a sphere mesh: a square of corners
// (+-1, +-1, 0) with zero normals (see Shader).
const Mesh& SphereImpostorQuad();
// The lit white material new primitives share.
std::shared_ptr<Material> DefaultMaterial();

// A new object in the active scene named after the shape, with its mesh and the default material.
// Drawing only: AddPrimitiveCollider (physics) gives it the matching collider.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
