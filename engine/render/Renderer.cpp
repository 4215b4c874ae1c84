/*
 * Keeps a renderer's shared material and its own one in step: the renderer owns its material
 * exactly while both pointers are equal and set, and each change of material made here advances
 * PlayfieldEpoch.
 */
#include "engine/render/Renderer.h"

#include "engine/render/detail/PlayfieldEpoch.h"

namespace engine {

void Renderer::Visit(FieldVisitor& visitor) {
    visitor.Field("sharedMaterial", sharedMaterial_);
    visitor.Field("sortingOrder", sortingOrder_);
    PlayfieldEpoch::Advance();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    ownMaterial_.reset();
    PlayfieldEpoch::Advance();
}

Material* Renderer::GetMaterial() {
    if (!sharedMaterial_) {
        return nullptr;
    }
    if (!HasOwnMaterial()) {
        // Both pointers must end up on the copy, since HasOwnMaterial compares them; later calls
        // then return this same copy.
        ownMaterial_ = std::make_shared<Material>(*sharedMaterial_);
        sharedMaterial_ = ownMaterial_;
        PlayfieldEpoch::Advance();
    }
    return ownMaterial_.get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = material;
    ownMaterial_ = std::move(material);
    PlayfieldEpoch::Advance();
}

}  // namespace engine
