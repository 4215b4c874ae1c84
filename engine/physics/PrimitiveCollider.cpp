#include "engine/physics/PrimitiveCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Collider* AddPrimitiveCollider(GameObject& object, PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return object.AddComponent<SphereCollider>();  // radius 0.5: the mesh's own
        case PrimitiveType::Cube:
            return object.AddComponent<BoxCollider>();
        case PrimitiveType::Cylinder: {
            // A box around the cylinder: the physics has no round-sided shape.
            auto* box = object.AddComponent<BoxCollider>();
            box->SetSize({1, 2, 1});
            return box;
        }
        case PrimitiveType::Quad: {
            // A thin plate, so the quad still stops what falls on it face first.
            auto* box = object.AddComponent<BoxCollider>();
            box->SetSize({1, 1, 0.01f});
            return box;
        }
    }
    return nullptr;
}

}  // namespace engine
