/*
 * Keeps a collider listed with the physics world while it is enabled and casts rays against it
 * alone. Raycast moves the world ray into the collider's frame with Pose, leaves the geometry to
 * the kind's RaycastLocal, then turns distance and normal back into a world hit. The result types
 * look up their references at each call and give nullptr once the target is gone.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tb {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::Of(gameObject().world())) p->Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over a parent's; a disabled body
    // is skipped and the search goes on upwards.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

detail::ColliderPose Collider::Pose() const {
    const Transform& t = transform();
    // The centre takes the object's scale too: a centre of (1, 0, 0) at scale 2 lies 2 units from
    // the object's origin.
    return {t.TransformPoint(center_), t.rotation(), t.lossyScale()};
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    hit = RaycastHit{};
    float len = glm::length(ray.direction);
    // The negated comparisons also turn away NaN, while an infinite maxDistance passes.
    if (!(len > 0.f) || !std::isfinite(len) || !(maxDistance >= 0.f)) return false;
    Vec3 dir = ray.direction / len;
    detail::ColliderPose pose = Pose();
    Quat inv = glm::inverse(pose.rotation);
    Vec3 localOrigin = inv * (ray.origin - pose.position);
    Vec3 localDir = glm::normalize(inv * dir);
    float distance = 0;
    Vec3 normal(0.f);
    int triangle = -1;
    if (!RaycastLocal(localOrigin, localDir, maxDistance, pose.scale, distance, normal, triangle)) return false;
    // Holds the limit, and drops a NaN distance, whatever the kind's own test did with
    // maxDistance.
    if (!(distance <= maxDistance)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = distance;
    hit.point = ray.origin + dir * distance;
    hit.normal = glm::normalize(pose.rotation * normal);
    hit.triangleIndex = triangle;
    return true;
}

// ---- Results ----

ContactPoint Collision::GetContact(int index) const {
    if (index < 0 || index >= contactCount()) {
        Log::Error("Collision::GetContact: index " + std::to_string(index) + " is out of range (" +
                   std::to_string(contactCount()) + " contacts)");
        return ContactPoint{};
    }
    return contacts[size_t(index)];
}

Transform* Collision::transform() const {
    GameObject* g = gameObject.Get();
    return g ? &g->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace tb
