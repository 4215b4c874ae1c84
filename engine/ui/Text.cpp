#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiStats.h"
#include "engine/ui/detail/GlyphAtlas.h"

namespace engine {

void Text::Visit(FieldVisitor& visitor) {
    Graphic::Visit(visitor);
    visitor.Field("text", text_);
    visitor.Field("font", settings_.fontFamily);
    visitor.Field("bold", settings_.bold);
    visitor.Field("fontSize", settings_.fontSize);
    visitor.Field("alignment", settings_.alignment);
    visitor.Field("wrap", settings_.wrap);
    visitor.Field("lineSpacing", settings_.lineSpacing);
    visitor.Field("richText", settings_.richText);
}

void Text::SetText(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    SetVerticesDirty();
}

void Text::SetFontFamily(std::string family) {
    settings_.fontFamily = std::move(family);
    SetVerticesDirty();
}

void Text::SetBold(bool bold) {
    settings_.bold = bold;
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    settings_.fontSize = size;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor alignment) {
    settings_.alignment = alignment;
    SetVerticesDirty();
}

void Text::SetWrap(bool wrap) {
    settings_.wrap = wrap;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
    settings_.lineSpacing = spacing;
    SetVerticesDirty();
}

void Text::SetRichText(bool richText) {
    settings_.richText = richText;
    SetVerticesDirty();
}

const TextLayout& Text::Layout() {
    Mesh();
    return layout_;
}

const Texture* Text::MainTexture() const {
    return GlyphAtlas::Shared().GetTexture().get();
}

bool Text::NeedsRebuild() const {
    return atlasGeneration_ != GlyphAtlas::Shared().Generation();
}

void Text::OnPopulateMesh(UiMesh& mesh) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    atlasGeneration_ = atlas.Generation();
    const RectTransform* transform = GetRectTransform();
    const Rect rect = transform ? transform->GetRect() : Rect{};
    TextSettings settings = settings_;
    // Tagged runs bring their own colours; the label's alpha fades every run alike.
    settings.color = GetColor();
    settings.color.a = 1;
    layout_.Layout(text_, settings, rect);
    ++UiStats::Counters().textLayouts;
    const float alpha = GetColor().a;
    for (const PlacedGlyph& glyph : layout_.Glyphs()) {
        if (!glyph.font || glyph.size <= 0) {
            continue;
        }
        const int pixelSize = std::max(1, static_cast<int>(std::lround(glyph.size)));
        const AtlasGlyph& inked = atlas.Get(*glyph.font, glyph.glyph, pixelSize);
        if (inked.box.x1 <= inked.box.x0 || inked.box.y1 <= inked.box.y0) {
            continue;
        }
        const float k = glyph.size / static_cast<float>(pixelSize);
        const Vector2 min{glyph.pen.x + inked.box.x0 * k, glyph.pen.y - inked.box.y1 * k};
        const Vector2 max{glyph.pen.x + inked.box.x1 * k, glyph.pen.y - inked.box.y0 * k};
        Color color = glyph.color;
        color.a *= alpha;
        mesh.AddQuad(min, max, color, {inked.uv.x, inked.uv.y},
                     {inked.uv.x + inked.uv.width, inked.uv.y + inked.uv.height});
    }
    atlas.ApplyChanges();
}

}  // namespace engine
