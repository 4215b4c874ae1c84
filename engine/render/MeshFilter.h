#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Hands its object's MeshRenderer the mesh to draw. Scene data names either a mesh asset
// ("mesh") or one of the engine's primitive shapes ("primitive": "Sphere", "Cylinder"...).
class MeshFilter : public Component {
    WRT_COMPONENT(MeshFilter)
public:
    void Visit(FieldVisitor& visitor) override;

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh);

protected:
    void Awake() override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::string primitive_;
};

}  // namespace engine
