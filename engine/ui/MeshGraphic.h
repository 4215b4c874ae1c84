#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// A plain coloured graphic whose mesh its own class fills: derive from it and override
// OnPopulateMesh; call SetVerticesDirty when the shape changes. As it stands it covers its
// rectangle.
class MeshGraphic : public Graphic {
    WRT_COMPONENT(MeshGraphic)
};

}  // namespace engine
