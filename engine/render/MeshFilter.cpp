#include "engine/render/MeshFilter.h"

#include "engine/core/Debug.h"
#include "engine/render/Primitives.h"

namespace engine {

void MeshFilter::Awake() {
    if (mesh_ || primitive_.empty()) {
        return;
    }
    if (const std::optional<PrimitiveType> type = PrimitiveTypeNamed(primitive_)) {
        mesh_ = GetPrimitiveMesh(*type);
    } else {
        Debug::LogWarning("MeshFilter: no primitive shape is named \"" + primitive_ + "\"");
    }
}

}  // namespace engine
