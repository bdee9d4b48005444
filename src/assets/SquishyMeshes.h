#pragma once
// The squishy toys' bodies: one closed, smooth mesh each, centred on the
// origin (the toy's middle, which a squeeze turns the toy about), facing a
// camera that looks along +z, about two units across. Each surface is a
// latitude-longitude grid: the column at the back (u = 0 and u = 1) and the
// rows at the poles repeat their positions with other texture coordinates,
// so each mesh has seams a squeeze must keep closed. The painted face and
// colours are in the look's texture (uv (0.5, 0.5) is the middle of the face).
//
// Made on first use and kept for the run; the same asset every time.
// Main thread only.
#include <memory>
#include <string_view>

#include "platform/core/World.h"

namespace tb {

class Material;
class Mesh;
class Texture2D;

namespace SquishyMeshes {

// About 10,000 unique positions.
std::shared_ptr<Mesh> SquishyBun();
// At least 2,500 unique positions each.
std::shared_ptr<Mesh> SquishyCat();
std::shared_ptr<Mesh> SquishyPeach();

// The mesh of a squishy toy by its name; null for any other name.
std::shared_ptr<Mesh> ByName(std::string_view toy);
// The toy's lit material with its painted face; null for any other name.
std::shared_ptr<Material> LookOf(std::string_view toy);

// The mark a finger leaves on a squishy toy: a soft rosy print, strongest
// in its middle, clear at its edge (for the decal drawer).
std::shared_ptr<Texture2D> DecalTexture();

// The cauldron's show looks: the toy's mesh at half size standing on y = 0
// under `root`, as the other toys' looks stand.
void SquishyBunLook(World& world, GameObject& root);
void SquishyCatLook(World& world, GameObject& root);
void SquishyPeachLook(World& world, GameObject& root);

}  // namespace SquishyMeshes
}  // namespace tb
