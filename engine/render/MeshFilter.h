#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Hands its object's MeshRenderer the mesh to draw.
class MeshFilter : public Component {
    WRT_COMPONENT(MeshFilter)
public:
    void Visit(FieldVisitor& visitor) override { visitor.Field("mesh", mesh_); }

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
