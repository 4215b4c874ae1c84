#pragma once

#include <cstdint>

#include "engine/core/Asset.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// Anything a shader can sample: an image from content or a render target.
class Texture : public Asset {
public:
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode);

    // Grows with every change the renderer has to upload again.
    std::uint64_t Version() const { return version_; }
    GpuCache& Gpu() const { return gpu_; }
    // What showed the texture has stopped showing it (its page is hidden): the renderer may let
    // go of its copy as soon as a frame passes without drawing it, not only after a while.
    void MarkHidden() const { gpu_.hidden = true; }

protected:
    void MarkChanged() { ++version_; }
    // A new size; the renderer makes the texture anew at its next use.
    void Resize(int width, int height);

private:
    int width_;
    int height_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    std::uint64_t version_ = 1;
    mutable GpuCache gpu_;
};

}  // namespace engine
