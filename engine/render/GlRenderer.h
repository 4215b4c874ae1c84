#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/render/RenderBackend.h"

namespace engine {

struct GraphicsFacts;

// Draws with OpenGL 3.3 core on the context that is current when it is made (the window's).
// Textures, meshes and shaders go to the GPU at their first use and again after they change.
class GlRenderer final : public RenderBackend {
public:
    // Null, with an error in the log, when no context is current or it is older than 3.3.
    // On success the graphics facts (SystemInfo::Graphics) describe this context.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer() override;

    std::string_view Name() const override { return "OpenGL"; }
    bool DrawsPixels() const override { return true; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void SetTarget(RenderTexture* target, const IntRect& viewport) override;
    void Clear(const std::optional<Color>& color, bool depth) override;
    void SetView(const ViewState& view) override;
    void DrawMesh(const MeshDraw& draw) override;
    void Draw2D(const Batch2D& batch) override;
    void Blit(RenderTexture& source, const Material* material, const Shader& shader) override;
    void CopyViewportTo(RenderTexture& destination) override;
    std::shared_ptr<Texture2D> ReadScreen() override;

    // What this context says about itself, in the log header's terms.
    static GraphicsFacts ReadGraphicsFacts();

private:
    struct State;
    GlRenderer();
    void DrawFlat(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices);

    std::unique_ptr<State> state_;
};

}  // namespace engine
