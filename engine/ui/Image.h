#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType {
    // The sprite stretched over the rectangle.
    Simple = 0,
    // Nine slices: the border keeps its size, the middle stretches (rounded panels).
    Sliced = 1,
};

// A sprite drawn over the rectangle, tinted by the colour (its alpha fades it).
class Image : public Graphic {
    WRT_COMPONENT(Image)
public:
    void Visit(FieldVisitor& visitor) override;

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    ImageType Type() const { return type_; }
    void SetType(ImageType type);
    // Sliced border in sprite pixels: left, bottom, right, top.
    const Vector4& Border() const { return border_; }
    void SetBorder(const Vector4& border);

    const Texture* MainTexture() const override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    void PopulateSliced(UiMesh& mesh, const Rect& rect, const Rect& uv) const;

    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    Vector4 border_{0};
};

}  // namespace engine
