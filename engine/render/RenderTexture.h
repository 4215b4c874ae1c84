#pragma once

#include "engine/render/Texture.h"

namespace engine {

// An off-screen colour image, with a depth buffer unless made without, that cameras and blits can
// draw into. With more than one sample per pixel (antiAliasing) drawing is multisampled; reading
// it as a texture sees the samples resolved.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int antiAliasing = 1, bool depth = true)
        : Texture(width, height),
          antiAliasing_(antiAliasing < 1 ? 1 : antiAliasing),
          depth_(depth) {
        SetName("RenderTexture");
    }

    int AntiAliasing() const { return antiAliasing_; }
    bool HasDepth() const { return depth_; }

private:
    int antiAliasing_;
    bool depth_;
};

}  // namespace engine
