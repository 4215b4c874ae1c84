#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of its object's MeshFilter with its material, lit by the scene's light.
// Renderers that share a mesh and an instancing material are drawn together in one call.
class MeshRenderer : public Renderer {
    WRT_COMPONENT(MeshRenderer)
};

}  // namespace engine
