#pragma once
// The game's physics queries, acting on the current world's PhysicsWorld.
//
// A ray cast meets the enabled colliders of active objects whose layer is in
// the mask, at their transforms as they are at the moment of the call. It
// never meets a collider whose shape holds the ray's origin (solid shapes) or
// the back of a mesh triangle; trigger colliders are passed through unless
// asked for.
#include <cstdint>
#include <limits>

#include "platform/core/Geometry.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace tb {

// Whether a query meets trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

namespace Physics {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The closest hit along the ray within maxDistance (kInfinity: unlimited).
// False, and `hit` reset, when nothing is met or there is no physics world.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
// Whether anything is met at all.
bool Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

// The current world's gravity, in units per second squared; (0, -9.81, 0)
// unless changed.
Vec3 gravity();
void SetGravity(Vec3 g);
}  // namespace Physics

}  // namespace tb
