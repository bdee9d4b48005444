#pragma once
// Plain meshes the scenes build toys and props from: a UV sphere and a box,
// with normals and texture coordinates, sized 1 across.
#include <memory>

namespace tb {

class Mesh;

namespace Shapes {
// A sphere of radius 0.5 with `rings` bands from pole to pole and `segments` around.
std::shared_ptr<Mesh> Sphere(int rings = 24, int segments = 48);
// A box from -0.5 to 0.5 on every axis, each face with its own normals.
std::shared_ptr<Mesh> Box();
}  // namespace Shapes

}  // namespace tb
