/*
 * Moves or turns an object while its FingerGrab is held, using the finger's previous and current
 * positions on each Update. Turning spins it about the camera's axes; moving projects both
 * positions onto a plane through the object and adds their difference.
 */
#include "platform/touch/FingerDrag.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/touch/FingerGrab.h"
#include "platform/touch/FingerTouchSystem.h"

namespace tb {
namespace {

std::optional<Vec3> OnPlane(const FingerTouchSystem& system, Vec2 at, Vec3 point, Vec3 normal) {
    std::optional<Ray> ray = system.RayAt(at);
    if (!ray) return std::nullopt;
    float facing = glm::dot(ray->direction, normal);
    if (std::abs(facing) < 1e-6f) return std::nullopt;  // the finger runs along the plane
    // Distance along the ray to the plane: an offset of 10 along the normal with facing 0.5 gives
    // 20.
    float along = glm::dot(point - ray->origin, normal) / facing;
    return ray->origin + ray->direction * along;
}

// A point one unit along the camera's ray through a screen point.
std::optional<Vec3> Ahead(const FingerTouchSystem& system, Vec2 at) {
    std::optional<Ray> ray = system.RayAt(at);
    if (!ray) return std::nullopt;
    return ray->origin + ray->direction;
}

}  // namespace

void FingerDrag::Update() {
    FingerGrab* grab = gameObject().GetComponent<FingerGrab>();
    FingerTouchSystem* system = FingerTouchSystem::Of(gameObject().world());
    if (!grab || !system || !grab->held()) return;
    Transform& t = transform();
    // Recorded before the early returns below, so a hold is fresh for one Update only, even if
    // that one changes nothing.
    const bool fresh = grab->holdNumber() != hold_;
    hold_ = grab->holdNumber();
    const Vec2 centre(Screen::Width() * 0.5f, Screen::Height() * 0.5f);

    if (turn) {
        if (fresh) return;
        const Vec2 moved = grab->fingerPosition() - grab->previousFingerPosition();
        auto c = Ahead(*system, centre), r = Ahead(*system, centre + Vec2(100, 0)), u = Ahead(*system, centre + Vec2(0, 100));
        if (!c || !r || !u || (moved.x == 0 && moved.y == 0)) return;
        const Vec3 right = glm::normalize(*r - *c), up = glm::normalize(*u - *c);
        // A finger moving right carries the side facing the camera to the right.
        const Quat spin = glm::angleAxis(glm::radians(-moved.x * degreesPerPixel), up) *
                          glm::angleAxis(glm::radians(moved.y * degreesPerPixel), right);
        // With spin on the left the turn is about world-space axes, not the object's own.
        // Normalizing stops rounding errors from building up.
        t.SetRotation(glm::normalize(spin * t.rotation()));
        return;
    }

    Vec3 normal;
    if (planeNormal) {
        normal = glm::normalize(*planeNormal);
    } else {
        std::optional<Ray> view = system->RayAt(centre);
        if (!view) return;
        // A plane square to the view through the screen's centre, so dragging keeps the object's
        // depth along that view.
        normal = -view->direction;
    }
    const Vec3 here = t.position();
    std::optional<Vec3> now = OnPlane(*system, grab->fingerPosition(), here, normal);
    if (!now) return;
    Vec3 next = here;
    if (fresh) {
        // Without snap the first Update leaves the object in place, which keeps its offset from
        // the finger.
        if (!snap) return;
        next = *now;
    } else {
        std::optional<Vec3> before = OnPlane(*system, grab->previousFingerPosition(), here, normal);
        if (!before) return;
        Vec3 step = *now - *before;
        // Taking out the part along the normal stops rounding from drifting the object off its
        // plane.
        next = here + (step - normal * glm::dot(step, normal));
    }
    // Clamped last, so the limits bind a snap as well as a drag.
    if (limits) next = glm::clamp(next, limits->min, limits->max);
    t.SetPosition(next);
}

}  // namespace tb
