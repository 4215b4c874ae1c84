#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/AlphaTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/detail/Font.h"

namespace engine {

// A glyph drawn into the atlas: its ink box in pixels at the atlas size and where it lies in the
// texture (uv, lower left corner and size).
struct AtlasGlyph {
    GlyphBox box;
    Rect uv;
};

// One texture that holds every glyph the texts have asked for, the glyph's coverage as alpha,
// packed in shelves. It starts kSize wide and kFirstHeight tall (a run's texts seldom need
// more) and, when full, starts over empty at twice the height, up to kSize; full at kSize it
// starts over at that size. Each time its generation moves on, so the texts that used it lay
// themselves out again. It stays the one texture object throughout, so a draw already handed
// it never holds a texture that has gone.
class GlyphAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr int kFirstHeight = 128;

    static GlyphAtlas& Shared();
    GlyphAtlas();

    // The glyph at a whole pixel size, placed (and drawn, when textures keep their pixels) at its
    // first use.
    const AtlasGlyph& Get(const Font& font, int glyph, int pixelSize);
    // Uploads the glyphs drawn since the last call.
    void ApplyChanges();

    const std::shared_ptr<AlphaTexture>& GetTexture() const { return texture_; }
    std::uint64_t Generation() const { return generation_; }
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    bool Place(int width, int height, int& x, int& y);
    // Places the glyph, starting over taller (or, at the largest, anew) until it fits; false
    // when it is bigger than the largest texture.
    bool MakeRoom(int width, int height, int& x, int& y);
    // Rasterises the glyph into the texture with its ink box's top left corner at (x, y).
    void Draw(const Font& font, int glyph, float size, const GlyphBox& box, int x, int y);
    void StartOver(int height);

    using Key = std::tuple<const Font*, int, int>;
    std::map<Key, AtlasGlyph> glyphs_;
    std::shared_ptr<AlphaTexture> texture_;
    std::vector<std::uint8_t> coverage_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    std::uint64_t generation_ = 1;
    bool changed_ = false;
};

}  // namespace engine
