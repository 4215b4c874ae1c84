#include "engine/render/Primitives.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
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

void AddCollider(GameObject& object, PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            object.AddComponent<SphereCollider>();  // radius 0.5: the mesh's own
            break;
        case PrimitiveType::Cube:
            object.AddComponent<BoxCollider>();
            break;
        case PrimitiveType::Cylinder:
            // A box around the cylinder: the physics has no round-sided shape.
            object.AddComponent<BoxCollider>()->SetSize({1, 2, 1});
            break;
        case PrimitiveType::Quad:
            // A thin plate, so the quad still stops what falls on it face first.
            object.AddComponent<BoxCollider>()->SetSize({1, 1, 0.01f});
            break;
    }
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
    AddCollider(*object, type);
    return object;
}

}  // namespace engine
