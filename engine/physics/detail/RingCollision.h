#pragma once

class btCollisionDispatcher;

namespace engine {

// Gives every pair that holds a RingShape the ring's own narrowphase: against boxes, spheres,
// compounds of those and other rings, each ball that can touch tested exactly (a ball against
// a box by its nearest point, not by a general convex search), all into one contact set per
// pair, which Bullet keeps at its four most telling points.
void RegisterRingCollisions(btCollisionDispatcher& dispatcher);

}  // namespace engine
