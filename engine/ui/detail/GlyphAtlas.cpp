#include "engine/ui/detail/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr int kPadding = 1;

// Clear; without pixels when nothing draws, since then no one ever looks at the ink.
std::shared_ptr<AlphaTexture> ClearTexture() {
    auto texture = std::make_shared<AlphaTexture>(GlyphAtlas::kSize, GlyphAtlas::kFirstHeight);
    texture->SetName("GlyphAtlas");
    return texture;
}

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : texture_(ClearTexture()) {}

void GlyphAtlas::StartOver(int height) {
    glyphs_.clear();
    texture_->Reset(kSize, height);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
}

bool GlyphAtlas::MakeRoom(int width, int height, int& x, int& y) {
    while (!Place(width, height, x, y)) {
        if (texture_->Height() < kSize) {
            StartOver(std::min(texture_->Height() * 2, kSize));
        } else if (!glyphs_.empty()) {
            Debug::LogWarning("GlyphAtlas: the glyph texture is full; starting it over");
            StartOver(kSize);
        } else {
            return false;
        }
    }
    return true;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (width + kPadding > kSize || height + kPadding > texture_->Height()) {
        return false;
    }
    if (shelfX_ + width + kPadding > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > texture_->Height()) {
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

void GlyphAtlas::Draw(const Font& font, int glyph, float size, const GlyphBox& box, int x, int y) {
    const int width = box.x1 - box.x0;
    const int height = box.y1 - box.y0;
    font.Rasterize(glyph, size, box, coverage_);
    // Shelves run from the top of the picture; the texture's rows run from the bottom.
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            texture_->SetAlpha(x + column, texture_->Height() - 1 - (y + row),
                               coverage_[static_cast<std::size_t>(row * width + column)]);
        }
    }
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, int glyph, int pixelSize) {
    const Key key{&font, glyph, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    const auto size = static_cast<float>(pixelSize);
    AtlasGlyph placed{font.Box(glyph, size), {}};
    const int width = placed.box.x1 - placed.box.x0;
    const int height = placed.box.y1 - placed.box.y0;
    int x = 0;
    int y = 0;
    if (!MakeRoom(width, height, x, y)) {
        // Bigger than the whole texture: keep its metrics, draw no ink.
        placed.box = {};
        return glyphs_.emplace(key, placed).first->second;
    }
    if (Texture2D::PixelsKept()) {
        Draw(font, glyph, size, placed.box, x, y);
    }
    const float across = 1.0f / kSize;
    const float up = 1.0f / static_cast<float>(texture_->Height());
    placed.uv = {x * across, (texture_->Height() - y - height) * up, width * across, height * up};
    changed_ = true;
    return glyphs_.emplace(key, placed).first->second;
}

void GlyphAtlas::ApplyChanges() {
    if (changed_) {
        texture_->Apply();
        changed_ = false;
    }
}

}  // namespace engine
