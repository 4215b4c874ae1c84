#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Canvas units per sprite pixel: a sprite made at 100 pixels per unit maps one to one.
constexpr float kReferencePixelsPerUnit = 100.0f;

}  // namespace

void Image::Visit(FieldVisitor& visitor) {
    Graphic::Visit(visitor);
    visitor.Field("sprite", sprite_);
    visitor.Field("type", type_);
    visitor.Field("border", border_);
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) {
        return;
    }
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetType(ImageType type) {
    type_ = type;
    SetVerticesDirty();
}

void Image::SetBorder(const Vector4& border) {
    border_ = border;
    SetVerticesDirty();
}

const Texture* Image::MainTexture() const {
    return sprite_ ? sprite_->Texture().get() : nullptr;
}

void Image::OnPopulateMesh(UiMesh& mesh) {
    const RectTransform* transform = GetRectTransform();
    if (!transform) {
        return;
    }
    const Rect& r = transform->GetRect();
    const Rect uv = sprite_ ? sprite_->UvRect() : Rect{0, 0, 1, 1};
    if (type_ == ImageType::Sliced && sprite_ && border_ != Vector4(0)) {
        PopulateSliced(mesh, r, uv);
        return;
    }
    mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, GetColor(), {uv.x, uv.y},
                 {uv.x + uv.width, uv.y + uv.height});
}

void Image::PopulateSliced(UiMesh& mesh, const Rect& r, const Rect& uv) const {
    const Rect& pixels = sprite_->GetRect();
    const float unitsPerPixel = kReferencePixelsPerUnit / sprite_->PixelsPerUnit();
    // A rectangle smaller than its borders shrinks them evenly rather than folding over.
    const float fitX =
        std::min(1.0f, r.width / std::max((border_.x + border_.z) * unitsPerPixel, 1e-6f));
    const float fitY =
        std::min(1.0f, r.height / std::max((border_.y + border_.w) * unitsPerPixel, 1e-6f));
    const float xs[4] = {r.x, r.x + border_.x * unitsPerPixel * fitX,
                         r.x + r.width - border_.z * unitsPerPixel * fitX, r.x + r.width};
    const float ys[4] = {r.y, r.y + border_.y * unitsPerPixel * fitY,
                         r.y + r.height - border_.w * unitsPerPixel * fitY, r.y + r.height};
    const float us[4] = {uv.x, uv.x + uv.width * border_.x / pixels.width,
                         uv.x + uv.width * (1 - border_.z / pixels.width), uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv.height * border_.y / pixels.height,
                         uv.y + uv.height * (1 - border_.w / pixels.height), uv.y + uv.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            mesh.AddQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, GetColor(),
                         {us[column], vs[row]}, {us[column + 1], vs[row + 1]});
        }
    }
}

}  // namespace engine
