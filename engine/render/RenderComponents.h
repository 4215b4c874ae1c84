#pragma once

namespace engine {

// Makes the render module's components known to prefabs: Camera, MeshFilter, MeshRenderer,
// SpriteRenderer.
void RegisterRenderComponents();

}  // namespace engine
