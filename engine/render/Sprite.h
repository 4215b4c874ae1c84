#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of pixels inside a texture.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A picture cut from a texture: the rectangle in pixels (from the lower left corner), the pivot
// as a fraction of the rectangle (0.5, 0.5 is its centre), and how many pixels make one world unit.
class Sprite : public Asset {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit);
    // The whole texture, pivot in the centre.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture);

    const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
    const Rect& GetRect() const { return rect_; }
    const Vector2& Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }

    // Size in world units.
    Vector2 Size() const;
    // The rectangle in texture coordinates (0..1): x, y of the lower left corner, width, height.
    Rect UvRect() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
