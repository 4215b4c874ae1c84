#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// The headless backend: accepts every call and draws nothing. A render system drawing on it
// still decides and records everything a frame would draw, so tests see the same order as a
// window gets; a headless run of the game does not draw at all. Tests derive from it to watch
// the calls they look at.
class NullRenderer : public RenderBackend {
public:
    std::string_view Name() const override { return "null"; }
    bool DrawsPixels() const override { return false; }
    void BeginFrame(int, int) override {}
    void SetTarget(RenderTexture*, const IntRect&) override {}
    void Clear(const std::optional<Color>&, bool) override {}
    void SetView(const ViewState&) override {}
    void DrawMesh(const MeshDraw&) override {}
    void Draw2D(const Batch2D&) override {}
    void Blit(RenderTexture&, const Material*, const Shader&) override {}
    void CopyViewportTo(RenderTexture&) override {}
    std::shared_ptr<Texture2D> ReadScreen() override { return nullptr; }
};

}  // namespace engine
