#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// An RGBA8 image kept in memory, rows from the bottom up (pixel (0, 0) is the lower left corner,
// the way the renderer samples it). The renderer uploads it at its first use and again after Apply.
class Texture2D : public Asset {
public:
    // A width x height texture, every pixel opaque white.
    Texture2D(int width, int height);
    Texture2D(int width, int height, std::vector<std::uint8_t> rgbaBottomUp);

    // Decodes PNG or JPEG bytes; null (and an error in the log) when they are not a readable
    // image. Safe to call from a worker thread: it touches neither the renderer nor the scene.
    static std::shared_ptr<Texture2D> Decode(const std::string& name,
                                             std::span<const std::uint8_t> bytes);

    int Width() const { return width_; }
    int Height() const { return height_; }

    Color GetPixel(int x, int y) const;
    // Outside the texture: ignored. Visible on screen after Apply().
    void SetPixel(int x, int y, const Color& color);
    std::vector<Color> GetPixels() const;
    // `colors` must hold Width() x Height() entries, rows from the bottom; otherwise ignored.
    void SetPixels(const std::vector<Color>& colors);
    // Marks the pixels changed, so the renderer uploads them again.
    void Apply() { ++version_; }

    // Raw RGBA8 bytes, rows from the bottom up.
    const std::vector<std::uint8_t>& RawData() const { return rgba_; }

    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode);

    std::uint64_t Version() const { return version_; }
    GpuCache& Gpu() const { return gpu_; }

private:
    std::size_t Offset(int x, int y) const;

    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    std::uint64_t version_ = 1;
    mutable GpuCache gpu_;
};

}  // namespace engine
