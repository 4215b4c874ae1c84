#pragma once

#include "engine/render/Texture.h"

namespace engine {

// An off-screen colour image with a depth buffer that cameras and blits can draw into. With more
// than one sample per pixel (antiAliasing) drawing is multisampled; reading it as a texture sees
// the samples resolved.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int antiAliasing = 1)
        : Texture(width, height), antiAliasing_(antiAliasing < 1 ? 1 : antiAliasing) {
        SetName("RenderTexture");
    }

    int AntiAliasing() const { return antiAliasing_; }

private:
    int antiAliasing_;
};

}  // namespace engine
