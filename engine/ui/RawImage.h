#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture drawn over the rectangle, showing the part of it given by the uv rectangle.
class RawImage : public Graphic {
    WRT_COMPONENT(RawImage)
public:
    void Visit(FieldVisitor& visitor) override;

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    // In texture coordinates: x, y of the lower left corner, width, height.
    const Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const Rect& uvRect);

    const Texture* MainTexture() const override { return texture_.get(); }

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
