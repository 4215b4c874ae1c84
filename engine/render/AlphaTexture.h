#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// One byte of coverage a pixel, rows from the bottom up, sampled as white with that coverage as
// alpha: a quarter of what the same picture takes as RGBA, on the CPU and on the GPU. It starts
// clear. While textures keep no pixels (Texture2D::PixelsKept) it holds none and ignores writes.
class AlphaTexture : public Texture {
public:
    AlphaTexture(int width, int height);

    // Outside the texture: ignored (0 when read). Visible on screen after Apply().
    void SetAlpha(int x, int y, std::uint8_t alpha);
    std::uint8_t GetAlpha(int x, int y) const;
    // Marks the pixels changed, so the renderer uploads them again.
    void Apply() { MarkChanged(); }
    // Clear again, at a new size. Whatever holds the texture keeps holding it.
    void Reset(int width, int height);

    // Width() x Height() bytes, rows from the bottom up; empty without kept pixels.
    const std::vector<std::uint8_t>& RawData() const { return alpha_; }

private:
    bool Inside(int x, int y) const;

    std::vector<std::uint8_t> alpha_;
};

}  // namespace engine
