#include "engine/render/Batcher2D.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

void Batcher2D::SetClip(std::optional<IntRect> clip) {
    if (clip != clip_) {
        Flush();
        clip_ = clip;
    }
}

void Batcher2D::Draw(const Texture* texture, std::span<const Vertex2D> vertices,
                     std::span<const std::uint32_t> indices, const Material* material) {
    // One pass for the highest index rather than a test per index: text and sliced images bring
    // dozens of them, pass after pass.
    std::uint32_t highest = 0;
    for (const std::uint32_t index : indices) {
        highest = std::max(highest, index);
    }
    if (indices.size() % 3 != 0 || (!indices.empty() && highest >= vertices.size())) {
        Debug::LogWarning("Batcher2D: triangles name vertices that are not there, piece dropped");
        return;
    }
    if (texture != texture_ || material != material_) {
        Flush();
        texture_ = texture;
        material_ = material;
    }
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (const std::uint32_t index : indices) {
        indices_.push_back(base + index);
    }
}

void Batcher2D::DrawQuad(const Texture* texture, const std::array<Vertex2D, 4>& corners,
                         const Material* material) {
    static constexpr std::array<std::uint32_t, 6> kQuad{0, 1, 2, 0, 2, 3};
    Draw(texture, corners, kQuad, material);
}

void Batcher2D::Flush() {
    if (indices_.empty()) {
        return;
    }
    // The engine's own shaders live as long as the program: found once, not at every flush.
    static const Shader* const fallback = Shader::Find("UI/Default").get();
    const Shader* shader =
        material_ && material_->GetShader() ? material_->GetShader().get() : fallback;
    if (shader && shader->IsSupported()) {
        submit_(Batch2D{.texture = texture_,
                        .material = material_,
                        .shader = *shader,
                        .vertices = vertices_,
                        .indices = indices_,
                        .clip = clip_,
                        .depthTest = false});
        ++submitted_;
    }
    vertices_.clear();
    indices_.clear();
}

void Batcher2D::Reset() {
    vertices_.clear();
    indices_.clear();
    texture_ = nullptr;
    material_ = nullptr;
    clip_.reset();
    submitted_ = 0;
}

}  // namespace engine
