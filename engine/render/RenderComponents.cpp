#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<SpriteRenderer>();
}

}  // namespace engine
