#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A glyph's ink box in pixels, relative to its pen position on the baseline (y grows downwards,
// the way glyph bitmaps are stored).
struct GlyphBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// One face of a TrueType font file, read through stb_truetype (which stays inside Font.cpp).
// Sizes are em sizes in canvas units.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null when the file cannot be read or holds no such face.
    static std::unique_ptr<Font> Load(const std::string& path, int faceIndex, std::string family);

    const std::string& Family() const { return family_; }
    // 0 (the missing-glyph box) when the face has no glyph for it.
    int GlyphIndex(char32_t codepoint) const;

    float Advance(int glyph, float size) const;
    float Kerning(int left, int right, float size) const;
    float Ascent(float size) const { return ascent_ * Scale(size); }
    float Descent(float size) const { return descent_ * Scale(size); }
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * Scale(size); }

    GlyphBox Box(int glyph, float size) const;
    // Coverage bytes of the glyph, box-sized, rows from the top.
    void Rasterize(int glyph, float size, const GlyphBox& box,
                   std::vector<std::uint8_t>& out) const;

private:
    struct Face;

    Font();
    float Scale(float size) const;

    std::string family_;
    std::unique_ptr<Face> face_;
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

}  // namespace engine
