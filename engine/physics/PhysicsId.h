#pragma once

#include <cstdint>

namespace engine {

// Where a rigid body or collider lives in its physics world: a slot of the world's records and
// the serial that slot was given when the component joined. A slot is given a new serial each
// time it is reused and serials are never reused within a run, so an id kept after its
// component left finds nothing rather than another component's record. The default id is none.
template <class Tag>
struct PhysicsId {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;

    explicit operator bool() const { return serial != 0; }
    friend bool operator==(PhysicsId, PhysicsId) = default;
};

using BodyId = PhysicsId<struct BodyTag>;
using ColliderId = PhysicsId<struct ColliderTag>;

}  // namespace engine
