#include "game/PostEffectBase.h"

#include "engine/render/Graphics.h"

void PostEffectBase::Visit(engine::FieldVisitor& visitor) {
    PostEffect::Visit(visitor);
    visitor.Field("shader", shader);
}

engine::Material* PostEffectBase::_Material() {
    if (!_material) {
        _material = GenerateMaterial(shader);
    }
    return _material.get();
}

std::shared_ptr<engine::Material> PostEffectBase::GenerateMaterial(
    const std::shared_ptr<engine::Shader>& shader) {
    if (!shader || !shader->IsSupported()) {
        return nullptr;
    }
    return std::make_shared<engine::Material>(shader);
}

void PostEffectBase::OnRenderImage(engine::RenderTexture& source,
                                   engine::RenderTexture* destination) {
    engine::Material* material = _Material();
    if (material && material->GetShader()->IsSupported()) {
        SetMaterialValues(*material);
        engine::Graphics::Blit(source, destination, material);
    }
    // A shader the device refuses (found out by the blit above at its first use) must not cost
    // the player the picture: it goes through unchanged instead.
    if (!material || !material->GetShader()->IsSupported()) {
        engine::Graphics::Blit(source, destination);
    }
}
