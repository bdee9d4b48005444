#pragma once
// Slabs: flat toy bodies of any outline with holes through them, e.g. a pop
// toy's body with a hole under every bubble, so that a bubble pushed in sinks
// into the body instead of lying flat in a face it would flicker against.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class Mesh;

namespace Slab {

// Triangles that fill `outline` less its `holes` (simple polygons, holes
// inside the outline and apart from it and from each other; either winding).
// Indices count the outline's points first, then each hole's in turn; every
// triangle runs counter-clockwise in the plane (x right, y up).
std::vector<int> Fill(std::span<const Vec2> outline, std::span<const std::vector<Vec2>> holes);

// A slab `thickness` deep, its front face at z = -thickness / 2 facing -z
// (seen from there as drawn in the plane) and its back face at +thickness / 2,
// both with the holes, joined by a wall round the outline that is smooth
// where it bends by less than 50 degrees. The holes have no walls: what is
// put in them closes them.
std::shared_ptr<Mesh> Make(std::span<const Vec2> outline, std::span<const std::vector<Vec2>> holes, float thickness);

}  // namespace Slab
}  // namespace tb
