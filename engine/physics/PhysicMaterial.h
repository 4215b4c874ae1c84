#pragma once

#include "engine/core/FieldVisitor.h"

namespace engine {

// The surface of a collider: how much it grips and how much it bounces. A plain value, so that a
// game component can hold one and hand it to many colliders.
struct PhysicMaterial {
    float friction = 0.6f;
    // 0: a hit loses its speed along the contact normal; 1: it bounces back at full speed.
    float bounciness = 0.0f;

    void Visit(FieldVisitor& visitor) {
        visitor.Field("friction", friction);
        visitor.Field("bounciness", bounciness);
    }
    friend bool operator==(const PhysicMaterial&, const PhysicMaterial&) = default;
};

}  // namespace engine
