#pragma once

namespace engine {

// Unit-sized shapes centred on their origin: a sphere of diameter 1, a cube of edge 1, a
// cylinder of diameter 1 and height 2 along y, a 1 x 1 quad in the xy plane facing -z (the
// camera). Render makes their meshes and physics their colliders, to the same measures.
enum class PrimitiveType { Sphere, Cube, Cylinder, Quad };

}  // namespace engine
