#include "engine/ui/detail/Font.h"

#include <filesystem>
#include <fstream>

#include <stb/stb_truetype.h>

namespace engine {

// The font file's bytes and stb_truetype's record of them, which points into the bytes.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

// The whole file in one read (a face file is hundreds of kilobytes, read when a text first needs
// it); false when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    return static_cast<bool>(
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)));
}

}  // namespace

Font::Font() : face_(std::make_unique<Face>()) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex, std::string family) {
    std::unique_ptr<Font> font(new Font());
    if (!ReadWhole(path, font->face_->data)) {
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(font->face_->data.data(), faceIndex);
    if (offset < 0 || !stbtt_InitFont(&font->face_->info, font->face_->data.data(), offset)) {
        return nullptr;
    }
    font->family_ = std::move(family);
    stbtt_GetFontVMetrics(&font->face_->info, &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

float Font::Scale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

int Font::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
}

float Font::Advance(int glyph, float size) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &bearing);
    return static_cast<float>(advance) * Scale(size);
}

float Font::Kerning(int left, int right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, left, right)) * Scale(size);
}

GlyphBox Font::Box(int glyph, float size) const {
    GlyphBox box;
    const float scale = Scale(size);
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

void Font::Rasterize(int glyph, float size, const GlyphBox& box,
                     std::vector<std::uint8_t>& out) const {
    const int width = box.x1 - box.x0;
    const int height = box.y1 - box.y0;
    out.assign(static_cast<std::size_t>(std::max(width, 0) * std::max(height, 0)), 0);
    if (out.empty()) {
        return;
    }
    const float scale = Scale(size);
    stbtt_MakeGlyphBitmap(&face_->info, out.data(), width, height, width, scale, scale, glyph);
}

}  // namespace engine
