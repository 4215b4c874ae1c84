#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::Visit(FieldVisitor& visitor) {
    Graphic::Visit(visitor);
    visitor.Field("texture", texture_);
    Vector4 uv(uvRect_.x, uvRect_.y, uvRect_.width, uvRect_.height);
    visitor.Field("uvRect", uv);
    uvRect_ = {uv.x, uv.y, uv.z, uv.w};
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
}

void RawImage::SetUvRect(const Rect& uvRect) {
    if (uvRect == uvRect_) {
        return;
    }
    uvRect_ = uvRect;
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(UiMesh& mesh) {
    const RectTransform* transform = GetRectTransform();
    if (!transform) {
        return;
    }
    const Rect& r = transform->GetRect();
    mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, GetColor(), {uvRect_.x, uvRect_.y},
                 {uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height});
}

}  // namespace engine
