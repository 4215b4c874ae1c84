/*
 * An effect that overrides nothing copies its source unchanged, yet still reports that it changes
 * the picture.
 */
#include "engine/render/PostEffect.h"

#include "engine/render/Graphics.h"

namespace engine {

void PostEffect::OnRenderImage(RenderTexture& source, RenderTexture* destination) {
    Graphics::Blit(source, destination);
}

bool PostEffect::ChangesPicture(int width, int height) const {
    (void)width;
    (void)height;
    return true;
}

}  // namespace engine
