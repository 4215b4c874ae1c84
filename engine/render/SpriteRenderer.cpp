/*
 * Hands a sprite renderer's fields to a visitor, those of the base class first.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::Visit(FieldVisitor& visitor) {
    Renderer::Visit(visitor);
    visitor.Field("sprite", sprite_);
    visitor.Field("color", color_);
    visitor.Field("flipX", flipX_);
    visitor.Field("flipY", flipY_);
}

}  // namespace engine
