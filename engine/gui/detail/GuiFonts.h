#pragma once

#include <memory>
#include <string_view>

#include <imgui.h>

#include "engine/render/Texture2D.h"

namespace engine::detail {

// The GUI's font atlas: DejaVu Sans for Latin text, with the glyphs of other scripts (the
// console's Chinese labels) from WenQuanYi Micro Hei, read only once such a glyph is wanted. Only
// characters the GUI has been asked to draw are rasterized, so the atlas stays small; a new one
// makes the atlas stale, and the GUI system rebuilds it before its next frame. Glyphs are
// rasterized at the pixel size they are drawn at, so text stays crisp whatever the GUI's scale.
class GuiFonts {
public:
    // Text height in GUI units.
    static constexpr float kUnitSize = 14.0f;

    GuiFonts();

    // Notes the characters of `utf8` (cheap for plain ASCII, which is always in the atlas).
    void Note(std::string_view utf8);
    bool Stale(float pixelsPerUnit) const;
    // Fills `atlas` anew and makes its texture; the atlas's fonts are drawn scaled by
    // 1 / pixelsPerUnit (ImGui's global font scale) to come out kUnitSize units high.
    void Build(ImFontAtlas& atlas, float pixelsPerUnit);

    const std::shared_ptr<Texture2D>& AtlasTexture() const { return texture_; }

private:
    // Basic Latin and Latin-1 are always in the atlas, from the Latin face.
    static constexpr ImWchar kLastLatinCodepoint = 0x00FF;

    ImFontGlyphRangesBuilder wanted_;
    ImVector<ImWchar> ranges_;
    bool newGlyphs_ = true;
    bool beyondLatin_ = false;  // a wanted glyph lies past Latin-1
    float builtScale_ = 0;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine::detail
