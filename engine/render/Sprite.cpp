/*
 * Converts a sprite's pixel rectangle to world units and texture coordinates; the rectangle is
 * used as given, not clamped to the texture.
 */
#include "engine/render/Sprite.h"

namespace engine {

// A pixelsPerUnit that is not above zero becomes the default, so Size can divide by it.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit) {
    if (texture_) {
        SetName(texture_->Name());
    }
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture) {
    Rect whole;
    if (texture) {
        whole = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    }
    return std::make_shared<Sprite>(std::move(texture), whole);
}

// 200 x 50 pixels at 100 per unit make 2 x 0.5 units.
Vector2 Sprite::Size() const {
    return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

Rect Sprite::UvRect() const {
    // Without a texture size to divide by, the full range is returned.
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(texture_->Width());
    const float h = static_cast<float>(texture_->Height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
