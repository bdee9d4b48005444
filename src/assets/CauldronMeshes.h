#pragma once
// Meshes of the cauldron's props and ingredients. Each stands on y = 0 round
// the y axis unless said otherwise, with normals and texture coordinates.
#include <memory>

namespace tb {

class Mesh;

namespace CauldronMeshes {

// The water jug, 2.4 high. Blend shape 0 leans its neck over towards -x
// (the pour), blend shape 1 swells its belly; both at full offset at 100.
std::shared_ptr<Mesh> Jug();
// A round tub 0.8 high; blend shape 0 lifts and tips its lid open.
std::shared_ptr<Mesh> Tub();
// A bottle 1.2 high with a narrow neck (the cap goes on top).
std::shared_ptr<Mesh> Bottle();
// A wide flask 1.0 high.
std::shared_ptr<Mesh> Flask();
// A low mound of radius 0.1: the sand pile, scaled up in the pot.
std::shared_ptr<Mesh> Mound();

}  // namespace CauldronMeshes
}  // namespace tb
