/*
 * Forwards the game's queries to the PhysicsWorld of the current world, which Current looks up and
 * binds at every call. Without a world or its physics, ray casts find nothing, gravity() gives the
 * default and SetGravity has no effect.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace tb {

namespace {
PhysicsWorld* Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    PhysicsWorld* p = PhysicsWorld::Of(*w);
    if (p) p->Bind(*w);
    return p;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // Reset before the world is looked up, so no earlier hit survives when there is none.
    hit = RaycastHit{};
    PhysicsWorld* p = Current();
    return p && p->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The hit is still worked out in full and then dropped, so this form saves no work.
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

Vec3 Physics::gravity() {
    PhysicsWorld* p = Current();
    return p ? p->gravity() : Vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(Vec3 g) {
    if (PhysicsWorld* p = Current()) p->SetGravity(g);
}

}  // namespace tb
