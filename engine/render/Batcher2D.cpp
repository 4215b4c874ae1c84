#include "engine/render/Batcher2D.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

namespace {

std::uint32_t SizeOf(const auto& buffer) {
    return static_cast<std::uint32_t>(buffer.size());
}

// One pass for the highest index rather than a test per index: text and sliced images bring
// dozens of them, pass after pass.
bool NameOnly(std::span<const std::uint32_t> indices, std::size_t vertexCount) {
    std::uint32_t highest = 0;
    for (const std::uint32_t index : indices) {
        highest = std::max(highest, index);
    }
    return indices.size() % 3 == 0 && (indices.empty() || highest < vertexCount);
}

// Indices are copied whole, then moved past the vertices before them in one tight loop.
void MovePast(std::span<std::uint32_t> indices, std::uint32_t base) {
    for (std::uint32_t& index : indices) {
        index += base;
    }
}

}  // namespace

bool Batcher2D::Kept::Rewrite(const PiecePlace& place, std::span<const Vertex2D> vertices,
                              std::span<const std::uint32_t> indices) {
    if (vertices.size() != place.vertexCount || indices.size() != place.indexCount ||
        !NameOnly(indices, vertices.size())) {
        return false;
    }
    std::copy(vertices.begin(), vertices.end(), vertices_.begin() + place.firstVertex);
    std::copy(indices.begin(), indices.end(), indices_.begin() + place.firstIndex);
    MovePast(std::span(indices_).subspan(place.firstIndex, place.indexCount),
             place.firstVertex - place.batchFirstVertex);
    return true;
}

void Batcher2D::SetClip(std::optional<IntRect> clip) {
    if (clip != clip_) {
        Flush();
        clip_ = clip;
    }
}

std::optional<Batcher2D::PiecePlace> Batcher2D::Draw(const Texture* texture,
                                                     std::span<const Vertex2D> vertices,
                                                     std::span<const std::uint32_t> indices,
                                                     const Material* material) {
    if (!NameOnly(indices, vertices.size())) {
        Debug::LogWarning("Batcher2D: triangles name vertices that are not there, piece dropped");
        return std::nullopt;
    }
    if (texture != texture_ || material != material_) {
        Flush();
        texture_ = texture;
        material_ = material;
    }
    const PiecePlace place{SizeOf(vertices_), SizeOf(vertices), SizeOf(indices_), SizeOf(indices),
                           batchFirstVertex_};
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    MovePast(std::span(indices_).subspan(place.firstIndex), place.firstVertex - batchFirstVertex_);
    return place;
}

void Batcher2D::DrawQuad(const Texture* texture, const std::array<Vertex2D, 4>& corners,
                         const Material* material) {
    static constexpr std::array<std::uint32_t, 6> kQuad{0, 1, 2, 0, 2, 3};
    Draw(texture, corners, kQuad, material);
}

void Batcher2D::SubmitBatch(const Batch& batch, std::span<const Vertex2D> vertices,
                            std::span<const std::uint32_t> indices) {
    // The engine's own shaders live as long as the program: found once, not at every flush.
    static const Shader* const fallback = Shader::Find("UI/Default").get();
    const Shader* shader = batch.material && batch.material->GetShader()
                               ? batch.material->GetShader().get()
                               : fallback;
    if (!shader || !shader->IsSupported()) {
        return;
    }
    submit_(Batch2D{
        .texture = batch.texture,
        .material = batch.material,
        .shader = *shader,
        .vertices = vertices.subspan(batch.firstVertex, batch.vertexEnd - batch.firstVertex),
        .indices = indices.subspan(batch.firstIndex, batch.indexEnd - batch.firstIndex),
        .clip = batch.clip,
        .depthTest = false});
    ++submitted_;
}

void Batcher2D::Flush() {
    if (SizeOf(indices_) == batchFirstIndex_) {
        return;
    }
    const Batch batch{texture_,          material_,        clip_,           batchFirstVertex_,
                      SizeOf(vertices_), batchFirstIndex_, SizeOf(indices_)};
    SubmitBatch(batch, vertices_, indices_);
    if (keeping_) {
        keeping_->batches_.push_back(batch);
        batchFirstVertex_ = batch.vertexEnd;
        batchFirstIndex_ = batch.indexEnd;
    } else {
        vertices_.clear();
        indices_.clear();
    }
}

void Batcher2D::Reset() {
    if (keeping_) {
        StopKeeping();
    }
    vertices_.clear();
    indices_.clear();
    batchFirstVertex_ = batchFirstIndex_ = 0;
    texture_ = nullptr;
    material_ = nullptr;
    clip_.reset();
    submitted_ = 0;
}

void Batcher2D::TradeBuffers(Kept& kept) {
    std::swap(vertices_, kept.vertices_);
    std::swap(indices_, kept.indices_);
    vertices_.clear();
    indices_.clear();
    batchFirstVertex_ = batchFirstIndex_ = 0;
}

void Batcher2D::StartKeeping(Kept& kept) {
    if (keeping_) {
        StopKeeping();
    }
    Flush();
    // What was handed on is done with: the buffers start empty, on the kept ones' capacity.
    TradeBuffers(kept);
    kept.batches_.clear();
    keeping_ = &kept;
}

void Batcher2D::StopKeeping() {
    if (!keeping_) {
        return;
    }
    Flush();
    Kept& kept = *keeping_;
    keeping_ = nullptr;
    TradeBuffers(kept);
}

void Batcher2D::DrawKept(const Kept& kept) {
    Flush();
    for (const Batch& batch : kept.batches_) {
        SubmitBatch(batch, kept.vertices_, kept.indices_);
    }
}

}  // namespace engine
