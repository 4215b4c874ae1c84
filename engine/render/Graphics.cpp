/*
 * Forwards a blit to whichever render system is current at the moment of the call; without one it
 * warns and leaves the destination untouched.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Graphics::Blit(RenderTexture& source, RenderTexture* destination, const Material* material) {
    RenderSystem* system = RenderSystem::Current();
    if (!system) {
        Debug::LogWarning("Graphics.Blit: no renderer is drawing, nothing drawn");
        return;
    }
    system->Blit(source, destination, material);
}

}  // namespace engine
