#pragma once
// The toys' looks, made from simple shapes: one builder per look. Each puts
// the look's parts under `root` as children (after any children it already
// has), about one unit across, facing a camera that looks along +z, and
// standing on y = 0. The play scene and the cauldron's show both use them;
// behaviour, colliders and tags are theirs to add.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Color.h"

namespace tb {

class Material;
class Mesh;

namespace ToyLooks {

// A lit material of one colour.
std::shared_ptr<Material> Lit(Color color, float gloss = 0.5f);
// A child of `parent` drawing `mesh`.
GameObject& Part(World& world, GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vec3 position, Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));

// ---- Plastic ----
// The rotor (child "Rotor", turning about z, centred on it) on a stand.
void Spinner(World& world, GameObject& root);
// The moving parts under child "Body", which the tap animations move.
void Doggy(World& world, GameObject& root);
void Penguin(World& world, GameObject& root);
void Boat(World& world, GameObject& root);
void Plane(World& world, GameObject& root);
// Its middle at the origin, so that it turns about it.
void Cube(World& world, GameObject& root);
// Parts "Body", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight", each
// a box of the size it is drawn, apart from its neighbours.
void Robot(World& world, GameObject& root);
void WaterGun(World& world, GameObject& root);

// ---- Pop toys ----
// A pop toy's bubble: a dome kBubbleRadius round and kBubbleHeight high
// rising along +y from y = 0 (laid on its back on a toy's face); blend shape
// 0 ("PressedIn") at 100 turns it inside out into a hollow kBubbleDepth
// below the face, its rim still on it.
inline constexpr float kBubbleRadius = 0.08f, kBubbleHeight = 0.07f, kBubbleDepth = 0.045f;
inline constexpr int kBubbleSegments = 20;
std::shared_ptr<Mesh> Bubble();
// The material of a pop toy's bubbles, wherever the toy is drawn.
std::shared_ptr<Material> BubbleLook(std::string_view toy);
// The rim of a bubble at `place` on a face, as its mesh meets the face.
std::vector<Vec2> BubbleRim(Vec2 place);
// The body, with a hole through it under each bubble place, and two groups
// "SideA" (facing the camera) and "SideB" (facing away) of bubble places
// (empty objects, "Bubble0", ...) on its faces; the caller puts a bubble on
// each. The sides' bubbles mirror each other, so both use the same holes.
void PopRound(World& world, GameObject& root);
void PopHeart(World& world, GameObject& root);
// How far in front of the toy's middle the bubbles' bases lie.
inline constexpr float kPopHalfThickness = 0.06f;

// ---- Lighting toys ----
void LightStar(World& world, GameObject& root);
void LightBall(World& world, GameObject& root);

// ---- Squishy toys ----
// (The squeezable ones are whole meshes: SquishyMeshes.)
// The dome stands on a plate whose top is y = 0; a stand goes under the plate.
void Jelly(World& world, GameObject& root);
inline constexpr float kJellyPlateThickness = 0.04f;

// ---- Props ----
// A flying coin, 0.18 across, facing the camera.
void Coin(World& world, GameObject& root);
// A round stand for a toy, its top at y = 0.
void Stand(World& world, GameObject& root, float radius, Color color);
// A pointing hand for hints, the fingertip at the origin.
void Hand(World& world, GameObject& root);

}  // namespace ToyLooks
}  // namespace tb
