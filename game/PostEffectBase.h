#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/PostEffect.h"
#include "engine/render/Shader.h"

// Base of the camera effects that run the finished picture through one shader. The material is
// made from the shader on first use and belongs to the effect.
class PostEffectBase : public engine::PostEffect {
    WRT_COMPONENT(PostEffectBase)
public:
    std::shared_ptr<engine::Shader> shader;

    void Visit(engine::FieldVisitor& visitor) override;

    // The material, made on first read; none while the shader cannot give one (each read tries
    // again).
    engine::Material* _Material();
    // A new material for `shader`; none without a shader or when the device refused it.
    static std::shared_ptr<engine::Material> GenerateMaterial(
        const std::shared_ptr<engine::Shader>& shader);

    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;

protected:
    // Sets this frame's values on the material before the picture goes through it.
    virtual void SetMaterialValues(engine::Material& material) { (void)material; }

private:
    std::shared_ptr<engine::Material> _material;
};
