#pragma once
// Meshes of the main menu's room: flat walls and floors, boxes, and shapes
// turned round the y axis (a table top, the cauldron, bubbles). Every mesh
// has normals and texture coordinates, and its triangles are clockwise seen
// from the side its normals point to.
#include <memory>
#include <span>

#include "platform/core/Math.h"

namespace tb {

class Mesh;

namespace MenuMeshes {

// A width x height rectangle in the x-y plane, centred, facing -z (a wall
// seen by a camera looking along +z). uv 0..1 across it.
std::shared_ptr<Mesh> Wall(float width, float height);
// A width x depth rectangle in the x-z plane, centred, facing up.
std::shared_ptr<Mesh> Floor(float width, float depth);
// A box of this size, centred; each face has uv 0..1.
std::shared_ptr<Mesh> Box(Vec3 size);
// A surface turned round the y axis from a profile of (radius, height)
// points listed bottom to top. u runs round (0..1), v along the profile by
// length (0..1). Where the profile bends by more than 50 degrees the edge
// stays sharp; gentler bends are smooth.
std::shared_ptr<Mesh> Lathe(std::span<const Vec2> profile, int segments = 48);
// A closed cylinder standing on y = 0.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 40);
// A sphere round the origin.
std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 14);
// The menu's cauldron: a round belly 1.7 across standing on y = 0, a mouth 1
// across with a rolled rim about 1.05 high, and an inner wall going down to
// the brew. v runs from the bottom up the outside, over the rim and down.
std::shared_ptr<Mesh> Cauldron();

}  // namespace MenuMeshes
}  // namespace tb
