/*
 * Only a press that lands on the collider starts a hold; a pointer dragged onto it later queues
 * nothing.
 */
#include "softbody/toys/MarkerPressDriver.h"

#include "platform/core/Input.h"
#include "softbody/toys/LabPointer.h"

namespace tb {

void MarkerPressDriver::Awake() {
    if (!drawer) drawer = gameObject().GetComponent<VertexDrawer>();
}

void MarkerPressDriver::Update() {
    RaycastHit hit;
    Vec3 direction(0.f);
    if (Input::GetMouseButtonDown(0)) holding_ = LabPointer::HitsObject(gameObject(), hit, direction);
    if (!Input::GetMouseButton(0)) holding_ = false;
    if (!holding_ || !drawer) return;
    // Cast again each held frame, so sliding off skips markers without ending the hold.
    if (LabPointer::HitsObject(gameObject(), hit, direction)) drawer->AddPressure(hit.point, hit.normal);
}

}  // namespace tb
