/*
 * Holds a picture as RGBA bytes, four per pixel, and converts it from and to image files. A
 * decoded texture drops its pixels and keeps the file's bytes; Pixels() decodes them again on
 * demand, so readers and writers go through it before touching rgba_. A texture made while
 * pixelsKept is off has a size but no pixels: reads then give clear colours and writes do nothing.
 */
#include "engine/render/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float ToChannel(std::uint8_t byte) {
    return static_cast<float>(byte) / 255.0f;
}

// Image files keep rows top first, the texture bottom first; the swap is its own inverse.
std::vector<std::uint8_t> FlipRows(const std::uint8_t* rows, int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // With three rows, row 0 goes to 2, row 1 stays and row 2 goes to 0.
        std::memcpy(flipped.data() + rowBytes * static_cast<std::size_t>(height - 1 - row),
                    rows + rowBytes * static_cast<std::size_t>(row), rowBytes);
    }
    return flipped;
}

// Set while the run starts, read by decoders on worker threads.
std::atomic<bool> pixelsKept = true;

// stb takes lengths as int; Decode turns away longer input before it gets here.
int Length(std::span<const std::uint8_t> bytes) {
    return static_cast<int>(bytes.size());
}

// The picture's pixels, rows from the bottom up; empty when the bytes are not a readable image.
std::vector<std::uint8_t> DecodeRows(std::span<const std::uint8_t> bytes, int& width, int& height) {
    int channelsInFile = 0;
    // The final 4 asks for RGBA whatever the file holds, which is the row layout FlipRows counts
    // on.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), Length(bytes), &width, &height, &channelsInFile, 4);
    if (!pixels) {
        return {};
    }
    std::vector<std::uint8_t> rows = FlipRows(pixels, width, height);
    // The buffer belongs to stb and is released once the flipped copy exists.
    stbi_image_free(pixels);
    return rows;
}

std::shared_ptr<Texture2D> DecodePixels(std::span<const std::uint8_t> bytes) {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows = DecodeRows(bytes, width, height);
    if (rows.empty()) {
        return nullptr;
    }
    return std::make_shared<Texture2D>(width, height, std::move(rows));
}

// Without pixels only the size is wanted, and the file's header alone tells it.
std::shared_ptr<Texture2D> ReadSize(std::span<const std::uint8_t> bytes) {
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    if (!stbi_info_from_memory(bytes.data(), Length(bytes), &width, &height, &channelsInFile)) {
        return nullptr;
    }
    return std::make_shared<Texture2D>(width, height);
}

}  // namespace

// Textures that already exist keep what they hold; the flag is read when one is constructed or
// decoded.
void Texture2D::KeepPixels(bool keep) {
    pixelsKept = keep;
}

bool Texture2D::PixelsKept() {
    return pixelsKept;
}

Texture2D::Texture2D(int width, int height) : Texture2D(width, height, {}) {}

Texture2D::Texture2D(int width, int height, std::vector<std::uint8_t> rgbaBottomUp)
    : Texture(width, height) {
    if (pixelsKept) {
        rgba_ = std::move(rgbaBottomUp);
        // Missing bytes are filled with 255 and surplus ones cut off, so a texture made without
        // rows starts opaque white: 2 x 2 pixels give 16 bytes of 255.
        rgba_.resize(static_cast<std::size_t>(Width()) * Height() * 4, 255);
    }
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::string& name,
                                             std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Debug::LogError("Texture \"" + name + "\" could not be decoded: no image data");
        return nullptr;
    }
    auto texture = pixelsKept ? DecodePixels(bytes) : ReadSize(bytes);
    if (!texture) {
        Debug::LogError("Texture \"" + name + "\" could not be decoded: " + stbi_failure_reason());
        return nullptr;
    }
    if (pixelsKept) {
        // Decoded here to know the file is whole; until something asks for the pixels (most
        // pictures: the renderer, at the first draw) the file's bytes are all it keeps.
        texture->file_ =
            std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        // Must follow the setting of file_, as nothing is dropped without it.
        texture->DropPixelsKeptInFile();
    }
    texture->SetName(name);
    return texture;
}

const std::vector<std::uint8_t>& Texture2D::RawData() const {
    return Pixels();
}

// Although const, this may fill rgba_. The reference is to rgba_ itself, so a later
// DropPixelsKeptInFile empties what the caller is looking at.
std::vector<std::uint8_t>& Texture2D::Pixels() const {
    if (rgba_.empty() && file_) {
        int width = 0;
        int height = 0;
        rgba_ = DecodeRows(*file_, width, height);
        // Offset computes with the texture's own size, so a buffer of another size cannot be used;
        // the white one has the right length.
        if (width != Width() || height != Height()) {
            Debug::LogError("Texture \"" + Name() + "\" could not be decoded again; drawn white");
            rgba_.assign(static_cast<std::size_t>(Width()) * Height() * 4, 255);
        }
    }
    return rgba_;
}

void Texture2D::DropPixelsKeptInFile() const {
    if (file_) {
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity. Without a file rgba_ is the only copy and stays.
        std::vector<std::uint8_t>().swap(rgba_);
    }
}

// After a decode on demand both the pixels and the file count.
std::size_t Texture2D::HeldBytes() const {
    return rgba_.size() + (file_ ? file_->size() : 0);
}

std::size_t Texture2D::Offset(int x, int y) const {
    // At width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36. Callers bring x and y into range
    // first.
    return (static_cast<std::size_t>(y) * Width() + x) * 4;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Coordinates outside read the nearest edge pixel. The inner max keeps the upper bound from
    // falling below 0 for an empty texture, which std::clamp does not allow.
    x = std::clamp(x, 0, std::max(Width() - 1, 0));
    y = std::clamp(y, 0, std::max(Height() - 1, 0));
    const std::vector<std::uint8_t>& pixels = Pixels();
    if (pixels.empty()) {
        return Color::Clear();
    }
    const std::uint8_t* p = pixels.data() + Offset(x, y);
    return {ToChannel(p[0]), ToChannel(p[1]), ToChannel(p[2]), ToChannel(p[3])};
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    // Unlike reads, writes outside the picture are ignored. Pixels() has to run before the file is
    // let go: it decodes the other pixels, which would otherwise be lost.
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || Pixels().empty()) {
        return;
    }
    // Written to, the pixels no longer match the file: they are the only copy now.
    file_.reset();
    std::uint8_t* p = rgba_.data() + Offset(x, y);
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

// Row by row from the bottom, the order SetPixels expects; a texture without pixels yields clear
// colours.
std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> colors;
    colors.reserve(static_cast<std::size_t>(Width()) * Height());
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            colors.push_back(GetPixel(x, y));
        }
    }
    return colors;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    // Checked before the first write, so a list of the wrong length changes nothing.
    if (colors.size() != static_cast<std::size_t>(Width()) * Height()) {
        Debug::LogWarning("Texture2D.SetPixels: " + std::to_string(colors.size()) +
                          " colours for a " + std::to_string(Width()) + "x" +
                          std::to_string(Height()) + " texture, ignored");
        return;
    }
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            SetPixel(x, y, colors[static_cast<std::size_t>(y) * Width() + x]);
        }
    }
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> png;
    const std::vector<std::uint8_t>& pixels = Pixels();
    if (pixels.empty()) {
        return png;
    }
    const std::vector<std::uint8_t> topDown = FlipRows(pixels.data(), Width(), Height());
    // The callback appends, so the result is whole however many pieces stb hands over; the
    // captureless lambda reaches png through the context pointer.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, Width(), Height(), 4, topDown.data(), Width() * 4);
    return png;
}

}  // namespace engine
