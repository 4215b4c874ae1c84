#pragma once

#include "engine/render/Texture.h"

namespace engine {

// An off-screen colour image with a depth buffer that cameras and blits can draw into.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height) : Texture(width, height) { SetName("RenderTexture"); }
};

}  // namespace engine
