#include "engine/render/Primitives.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "Primitive";
}

}  // namespace

std::optional<PrimitiveType> PrimitiveTypeNamed(std::string_view name) {
    for (const PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cube,
                                     PrimitiveType::Cylinder, PrimitiveType::Quad}) {
        if (name == PrimitiveName(type)) {
            return type;
        }
    }
    return std::nullopt;
}

GameObject* CreatePrimitive(PrimitiveType type) {
    GameObject* object = GameObject::Create(PrimitiveName(type));
    object->AddComponent<MeshFilter>()->SetMesh(GetPrimitiveMesh(type));
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    return object;
}

}  // namespace engine
