#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace engine {

class MeshFilter;
class Scene;

// What the render system keeps of one renderer from the frames that drew it, so that what has
// not changed since is not looked up again: a playfield of a few hundred renderers asks the same
// questions of each of them every frame.
struct PlayfieldSlot {
    // What the renderer draws as, found at its first frame (a component's class never changes).
    enum class Kind : std::uint8_t { Unknown, Mesh, Sprite, Neither };
    Kind kind = Kind::Unknown;

    // The object's mesh filter as of the scene and the structure version named here: a
    // component that comes or goes changes the version.
    const Scene* scene = nullptr;
    std::uint64_t structureVersion = 0;
    Ref<MeshFilter> filter;
};

}  // namespace engine
