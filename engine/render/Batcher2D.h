#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Collects flat geometry (images, text, custom UI meshes) and sends it to the renderer in as few
// draws as possible: consecutive pieces with the same texture, material and clip go together.
// Textures and materials passed in must stay alive until the batcher is flushed (the end of the
// overlay pass that hands it out).
class Batcher2D {
public:
    using Submit = std::function<void(const Batch2D&)>;
    explicit Batcher2D(Submit submit) : submit_(std::move(submit)) {}

    // Window pixels that later draws may touch; none: the whole window.
    void SetClip(std::optional<IntRect> clip);
    const std::optional<IntRect>& Clip() const { return clip_; }

    // Triangles; indices name `vertices` three at a time. Out-of-range indices drop the piece.
    void Draw(const Texture* texture, std::span<const Vertex2D> vertices,
              std::span<const std::uint32_t> indices, const Material* material = nullptr);
    // Corners in order lower left, upper left, upper right, lower right.
    void DrawQuad(const Texture* texture, const std::array<Vertex2D, 4>& corners,
                  const Material* material = nullptr);

    void Flush();
    int SubmittedBatches() const { return submitted_; }
    // Back to the state of a new batcher (nothing pending, no clip, no batches counted), keeping
    // the buffers' capacity so that a batcher used pass after pass stops allocating.
    void Reset();

private:
    Submit submit_;
    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    const Texture* texture_ = nullptr;
    const Material* material_ = nullptr;
    std::optional<IntRect> clip_;
    int submitted_ = 0;
};

}  // namespace engine
