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
// A picture decoded from a file keeps the file's bytes instead of its pixels until they are asked
// for (the renderer asks at its first draw) and again once uploaded, decoding them whenever they
// are asked for; one written to keeps its pixels for good.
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
    const std::vector<std::uint8_t>& RawData() const;

    // Lets go of the decoded pixels of a picture that can decode them again from its file bytes:
    // the renderer calls it once it holds its own copy.
    void DropPixelsKeptInFile() const;
    // Whether the pixels can be decoded again from the file bytes it keeps: then a copy of them
    // (the renderer's) can be let go and made again at any time.
    bool DecodesAgain() const { return file_ != nullptr; }

    // What the texture holds in memory: its pixels and the file bytes it may decode them from.
    std::size_t HeldBytes() const;

    // The picture as PNG file bytes; empty when the texture holds no pixels.
    std::vector<std::uint8_t> EncodeToPNG() const;

private:
    std::size_t Offset(int x, int y) const;
    // The pixels, decoded again from the file bytes if they were let go.
    std::vector<std::uint8_t>& Pixels() const;

    // Mutable: letting go of the pixels and decoding them again changes nothing anyone sees.
    mutable std::vector<std::uint8_t> rgba_;
    // The image file the pixels came from, while they still match it.
    std::shared_ptr<const std::vector<std::uint8_t>> file_;
};

}  // namespace engine
