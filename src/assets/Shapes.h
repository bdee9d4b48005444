#pragma once
// Plain meshes the scenes build toys and props from: a UV sphere and a box,
// with normals and texture coordinates, sized 1 across.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class Mesh;

namespace Shapes {
// A mesh named `name` from its vertex arrays and triangle list, with bounds.
std::shared_ptr<Mesh> FromArrays(std::string name, const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                                 const std::vector<Vec2>& uv, const std::vector<int>& triangles);
// A sphere of radius 0.5 with `rings` bands from pole to pole and `segments` around.
std::shared_ptr<Mesh> Sphere(int rings = 24, int segments = 48);
// A box from -0.5 to 0.5 on every axis, each face with its own normals.
std::shared_ptr<Mesh> Box();
}  // namespace Shapes

}  // namespace tb
