#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"

namespace engine {

class Material;
class Mesh;
class MeshFilter;
class Scene;
class Shader;
class Transform;

// What the render system keeps of one renderer from the frames that drew it, so that what has
// not changed since is not worked out again: a playfield of a few hundred renderers asks the
// same questions of each of them every frame, and most answers stay.
struct PlayfieldSlot {
    // What the renderer draws as, found at its first frame (a component's class never changes).
    enum class Kind : std::uint8_t { Unknown, Mesh, Sprite, Neither };
    Kind kind = Kind::Unknown;

    // The object's mesh filter as of the scene and the structure version named here: a
    // component that comes or goes changes the version.
    const Scene* scene = nullptr;
    std::uint64_t structureVersion = 0;
    Ref<MeshFilter> filter;

    // Everything that decides whether and how a mesh renderer is drawn, but for where. Versions
    // are never the same for two states of a material or mesh, so equal inputs mean the same.
    struct Inputs {
        bool shown = false;  // active and enabled
        const Material* material = nullptr;
        std::uint64_t materialVersion = 0;
        const Shader* shader = nullptr;  // the one it is drawn with; null when unusable
        const Mesh* mesh = nullptr;      // the filter's
        std::uint64_t meshVersion = 0;
        bool operator==(const Inputs&) const = default;
    };
    enum class Drawn : std::uint8_t { Not, Opaque, Blended };

    // What the playfield collection named here found from these inputs; for an opaque
    // renderer, the stand-in of its mesh it is drawn with (chosen at the world scale version
    // of its transform named here; whether it also serves the renderer turned), and its
    // instance in the frame's groups, with the world version of its transform (the object's,
    // which stays while the scene's structure does) when its placement was written there.
    std::uint64_t collection = 0;
    Inputs inputs;
    Drawn drawn = Drawn::Not;
    const Mesh* detail = nullptr;
    bool detailServesTurned = false;
    std::uint64_t worldScaleVersion = 0;
    std::size_t group = 0;
    std::size_t instance = 0;
    const Transform* transform = nullptr;
    std::uint64_t worldVersion = 0;
};

}  // namespace engine
