#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// An effect on a camera's finished picture. When a camera's object carries enabled effects,
// the camera draws into an off-screen image and hands it to OnRenderImage, which draws it into
// `destination` (usually with Graphics::Blit through a material); null destination is the
// screen. Several effects on one camera run in component order, each feeding the next.
// Concrete effects declare themselves with WRT_COMPONENT.
class PostEffect : public Component {
public:
    virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination);

    // Whether running now would change any pixel of a width x height picture. An effect that
    // would not is passed over this frame; a camera none of whose effects would draws straight
    // into the window, with no off-screen picture.
    virtual bool ChangesPicture(int width, int height) const;
};

}  // namespace engine
