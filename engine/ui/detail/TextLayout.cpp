#include "engine/ui/detail/TextLayout.h"

#include <algorithm>

#include "engine/ui/FontLibrary.h"

namespace engine {

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Ideographs, kana and full-width forms may break anywhere.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

float WidthWithoutTrailingSpaces(const std::vector<PlacedGlyph>& glyphs, int first, int end) {
    while (end > first && IsSpace(glyphs[static_cast<std::size_t>(end - 1)].codepoint)) {
        --end;
    }
    float width = 0;
    for (int i = first; i < end; ++i) {
        width += glyphs[static_cast<std::size_t>(i)].advance;
    }
    return width;
}

}  // namespace

void TextLayout::Layout(std::string_view text, const TextSettings& settings, const Rect& rect) {
    glyphs_.clear();
    lines_.clear();
    extent_ = Vector2(0);
    const Font* primary = FontLibrary::Get(settings.fontFamily, settings.bold);
    if (!primary) {
        return;
    }
    StyledChar base;
    base.color = settings.color;
    base.bold = settings.bold;
    base.size = settings.fontSize;
    ParseRichText(text, base, settings.richText, chars_);
    Shape(*primary, settings);
    BreakLines(rect.width, settings.wrap);
    Measure(*primary, settings);
    Place(settings, rect);
}

void TextLayout::Shape(const Font& primary, const TextSettings& settings) {
    const PlacedGlyph* previous = nullptr;
    for (const StyledChar& c : chars_) {
        PlacedGlyph placed;
        placed.codepoint = c.codepoint;
        placed.size = c.size;
        placed.color = c.color;
        if (c.codepoint != '\n') {
            const Font* face = &primary;
            if (c.bold != settings.bold) {
                if (const Font* styled = FontLibrary::Get(primary.Family(), c.bold)) {
                    face = styled;
                }
            }
            const char32_t shown = c.codepoint == '\t' ? U' ' : c.codepoint;
            const ResolvedGlyph resolved = FontLibrary::Resolve(*face, c.bold, shown);
            placed.font = resolved.font;
            placed.glyph = resolved.glyph;
            placed.advance = placed.font->Advance(placed.glyph, c.size);
            if (previous && previous->font == placed.font && previous->size == placed.size) {
                glyphs_.back().advance +=
                    placed.font->Kerning(previous->glyph, placed.glyph, placed.size);
            }
        }
        glyphs_.push_back(placed);
        previous = placed.font ? &glyphs_.back() : nullptr;
    }
}

void TextLayout::BreakLines(float maxWidth, bool wrap) {
    const int count = static_cast<int>(glyphs_.size());
    int lineStart = 0;
    int breakAt = -1;  // first glyph of the next line if we break at the last opportunity
    float width = 0;
    // Ends the line before `end`; the next one starts at `next` and already holds the glyphs
    // up to `upTo` (a word carried over).
    auto endLine = [&](int end, int next, int upTo) {
        lines_.push_back({lineStart, end - lineStart, 0, 0, 0});
        lineStart = next;
        breakAt = -1;
        width = 0;
        for (int k = next; k < upTo; ++k) {
            width += glyphs_[static_cast<std::size_t>(k)].advance;
        }
    };
    for (int i = 0; i < count; ++i) {
        const PlacedGlyph& glyph = glyphs_[static_cast<std::size_t>(i)];
        if (glyph.codepoint == '\n') {
            endLine(i, i + 1, i + 1);
            continue;
        }
        const bool overflows = wrap && i > lineStart && !IsSpace(glyph.codepoint) &&
                               width + glyph.advance > maxWidth + 0.01f;
        if (overflows) {
            if (BreaksAnywhere(glyph.codepoint) || breakAt <= lineStart) {
                breakAt = i;  // a word wider than the line breaks where it must
            }
            const int next = breakAt;
            endLine(next, next, i);
        }
        width += glyph.advance;
        if (IsSpace(glyph.codepoint) || BreaksAnywhere(glyph.codepoint)) {
            breakAt = i + 1;
        }
    }
    lines_.push_back({lineStart, count - lineStart, 0, 0, 0});
}

void TextLayout::Measure(const Font& primary, const TextSettings& settings) {
    extent_ = Vector2(0);
    for (TextLine& line : lines_) {
        float ascent = 0;
        float height = 0;
        for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const PlacedGlyph& glyph = glyphs_[static_cast<std::size_t>(i)];
            if (glyph.font) {
                ascent = std::max(ascent, glyph.font->Ascent(glyph.size));
                height = std::max(height, glyph.font->LineHeight(glyph.size));
            }
        }
        if (height == 0) {
            ascent = primary.Ascent(settings.fontSize);
            height = primary.LineHeight(settings.fontSize);
        }
        line.width =
            WidthWithoutTrailingSpaces(glyphs_, line.firstGlyph, line.firstGlyph + line.glyphCount);
        line.height = height * settings.lineSpacing;
        line.baseline = -(extent_.y + ascent);  // from the top of the text, downwards
        extent_.y += line.height;
        extent_.x = std::max(extent_.x, line.width);
    }
}

void TextLayout::Place(const TextSettings& settings, const Rect& rect) {
    const int anchor = static_cast<int>(settings.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + extent_.y) * 0.5f
                                 : rect.y + extent_.y;
    for (const TextLine& line : lines_) {
        float x = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                                : rect.x + rect.width - line.width;
        for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            PlacedGlyph& glyph = glyphs_[static_cast<std::size_t>(i)];
            glyph.pen = {x, top + line.baseline};
            x += glyph.advance;
        }
    }
}

}  // namespace engine
