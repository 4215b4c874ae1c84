/*
 * Holds the mesh to draw and advances the PlayfieldEpoch whenever it may have changed; Visit()
 * does so every time, as it does not check whether the visitor wrote anything.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Debug.h"
#include "engine/render/Primitives.h"
#include "engine/render/detail/PlayfieldEpoch.h"

namespace engine {

void MeshFilter::Visit(FieldVisitor& visitor) {
    visitor.Field("mesh", mesh_);
    visitor.Field("primitive", primitive_);
    PlayfieldEpoch::Advance();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    PlayfieldEpoch::Advance();
}

// A mesh already set wins over the primitive's name.
void MeshFilter::Awake() {
    if (mesh_ || primitive_.empty()) {
        return;
    }
    if (const std::optional<PrimitiveType> type = PrimitiveTypeNamed(primitive_)) {
        SetMesh(GetPrimitiveMesh(*type));
    } else {
        Debug::LogWarning("MeshFilter: no primitive shape is named \"" + primitive_ + "\"");
    }
}

}  // namespace engine
