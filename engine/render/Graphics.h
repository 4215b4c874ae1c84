#pragma once

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Drawing calls for post effects, valid while the renderer is drawing a camera.
class Graphics {
public:
    // Draws `source` over the whole of `destination` (null: the current camera's part of the
    // screen) through `material`, whose shader samples it as `_MainTex`; a plain copy without
    // a material. Skipped, with a warning, outside a camera's post effects.
    static void Blit(RenderTexture& source, RenderTexture* destination,
                     const Material* material = nullptr);
};

}  // namespace engine
