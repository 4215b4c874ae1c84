#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite as a flat picture facing the camera, tinted by `color` (alpha included),
// blended over what lies behind it. Without a material it uses the engine's sprite shader.
class SpriteRenderer : public Renderer {
    WRT_COMPONENT(SpriteRenderer)
public:
    void Visit(FieldVisitor& visitor) override;

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
