#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/detail/Font.h"
#include "engine/ui/detail/RichText.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    std::string fontFamily{"DejaVu Sans"};
    bool bold = false;
    float fontSize = 32;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines that are wider than the rectangle (at spaces, or between Chinese characters).
    bool wrap = true;
    float lineSpacing = 1;
    bool richText = true;
};

// A glyph placed on its line: the pen position is on the baseline, in the rectangle's space.
struct PlacedGlyph {
    const Font* font = nullptr;
    int glyph = 0;
    char32_t codepoint = 0;
    Vector2 pen{0};
    float size = 0;
    float advance = 0;
    Color color;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0;
    float height = 0;
    float baseline = 0;
};

// Lays a text out in a rectangle: rich text styles, font fallback per character, greedy line
// breaking, alignment. Its buffers are kept between layouts.
class TextLayout {
public:
    void Layout(std::string_view text, const TextSettings& settings, const Rect& rect);

    const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
    const std::vector<TextLine>& Lines() const { return lines_; }
    // The size of the laid-out text.
    Vector2 Extent() const { return extent_; }

private:
    void Shape(const Font& font, const TextSettings& settings);
    void BreakLines(float maxWidth, bool wrap);
    void Measure(const Font& primary, const TextSettings& settings);
    void Place(const TextSettings& settings, const Rect& rect);

    std::vector<StyledChar> chars_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<TextLine> lines_;
    Vector2 extent_{0};
};

}  // namespace engine
