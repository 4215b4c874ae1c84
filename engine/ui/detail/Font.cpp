#include "engine/ui/detail/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb/stb_truetype.h>

namespace engine {

// The font file mapped into memory, and stb_truetype's record of it, which points into the
// mapping. Mapped rather than read, so only the pages of the tables and glyphs a run looks up
// become resident (a face file is hundreds of kilobytes to megabytes; a UI uses a few dozen
// glyphs of it).
struct Font::Face {
    ~Face() {
        if (data) {
            munmap(data, size);
        }
    }

    // False when the file cannot be opened, is empty (a folder, too) or cannot be mapped.
    bool Map(const std::string& path) {
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            return false;
        }
        struct stat facts {};
        if (fstat(file, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0) {
            size = static_cast<std::size_t>(facts.st_size);
            void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
            data = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
        }
        close(file);
        return data != nullptr;
    }

    unsigned char* data = nullptr;
    std::size_t size = 0;
    stbtt_fontinfo info{};
};

Font::Font() : face_(std::make_unique<Face>()) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex, std::string family) {
    std::unique_ptr<Font> font(new Font());
    if (!font->face_->Map(path)) {
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(font->face_->data, faceIndex);
    if (offset < 0 || !stbtt_InitFont(&font->face_->info, font->face_->data, offset)) {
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
