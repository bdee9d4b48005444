/*
 * Casts the pointer's ray into the scene and accepts only a first hit on the target itself.
 */
#include "softbody/toys/LabPointer.h"

#include "platform/core/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace tb::LabPointer {

bool HitsObject(const GameObject& target, RaycastHit& hit, Vec3& rayDirection) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    if (!Physics::Raycast(ray, hit)) return false;
    Collider* collider = hit.collider.Get();
    // Objects are compared by address, so a collider on a child object does not count.
    // `rayDirection` is written only on success.
    if (!collider || &collider->gameObject() != &target) return false;
    rayDirection = glm::normalize(ray.direction);
    return true;
}

}  // namespace tb::LabPointer
