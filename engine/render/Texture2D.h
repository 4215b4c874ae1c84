#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// An RGBA8 image kept in memory, rows from the bottom up (pixel (0, 0) is the lower left corner,
// the way the renderer samples it). The renderer uploads it at its first use and again after Apply.
class Texture2D : public Texture {
public:
    // Whether textures made from now on hold their pixels (the default). A run whose backend draws
    // nothing turns it off: its textures keep their size, read as clear and ignore writes.
    static void KeepPixels(bool keep);
    static bool PixelsKept();

    // A width x height texture, every pixel opaque white.
    Texture2D(int width, int height);
    Texture2D(int width, int height, std::vector<std::uint8_t> rgbaBottomUp);

    // Decodes PNG or JPEG bytes; null (and an error in the log) when they are not a readable
    // image. While textures keep no pixels only the file's header is read, for the size. Safe to
    // call from a worker thread: it touches neither the renderer nor the scene.
    static std::shared_ptr<Texture2D> Decode(const std::string& name,
                                             std::span<const std::uint8_t> bytes);

    Color GetPixel(int x, int y) const;
    // Outside the texture: ignored. Visible on screen after Apply().
    void SetPixel(int x, int y, const Color& color);
    std::vector<Color> GetPixels() const;
    // `colors` must hold Width() x Height() entries, rows from the bottom; otherwise ignored.
    void SetPixels(const std::vector<Color>& colors);
    // Marks the pixels changed, so the renderer uploads them again.
    void Apply() { MarkChanged(); }

    // Raw RGBA8 bytes, rows from the bottom up; empty when the texture was made without pixels.
    const std::vector<std::uint8_t>& RawData() const { return rgba_; }

    // The picture as PNG file bytes; empty when the texture holds no pixels.
    std::vector<std::uint8_t> EncodeToPNG() const;

private:
    std::size_t Offset(int x, int y) const;

    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
