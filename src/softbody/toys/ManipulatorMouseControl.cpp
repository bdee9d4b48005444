/*
 * Lets the mouse pull on whatever it hits. A press creates an anchor, a handle and a Manipulator
 * joining them; holding moves the handle, and the Manipulator passes the resulting transform to
 * the material in LateUpdate. Ending the drag destroys all three. `_dragging` is true just between
 * a successful StartDrag and EndDrag.
 */
#include "softbody/toys/ManipulatorMouseControl.h"

#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"

namespace tb {

void ManipulatorMouseControl::Awake() {
    if (!Camera) Camera = gameObject().GetComponent<tb::Camera>();
}

void ManipulatorMouseControl::Update() {
    if (Input::GetMouseButtonDown(0)) {
        // A release lost to focus loss leaves the old drag recorded: end it,
        // or its manipulator and objects stay for good.
        if (_dragging) EndDrag();
        StartDrag();
    } else if (_dragging && Input::GetMouseButton(0)) {
        // Both mouse positions have z = 0, so the handle moves along the world's x and y axes
        // whichever way the camera faces.
        const Vec3 mouse(Input::mousePosition(), 0.f);
        if (GameObject* handle = _manipulatorHandle.Get())
            handle->transform().SetPosition(handle->transform().position() + (mouse - _prevMousePosition) * kUnitsPerPixel);
        _prevMousePosition = mouse;
    } else if (Input::GetMouseButtonUp(0)) {
        if (_dragging) EndDrag();
    }
}

void ManipulatorMouseControl::OnDisable() {
    if (_dragging) EndDrag();
}

void ManipulatorMouseControl::StartDrag() {
    tb::Camera* camera = Camera.Get();
    if (!camera) return;
    const Vec2 mouse = Input::mousePosition();
    RaycastHit hit;
    // Every early return comes before anything is created, so a failed start leaves nothing to
    // clean up and `_dragging` stays false.
    if (!Physics::Raycast(camera->ScreenPointToRay(mouse), hit, kRayLength)) return;
    Collider* collider = hit.collider.Get();
    if (!collider) return;
    tb::Renderer* renderer = collider->gameObject().GetComponentInChildren<tb::Renderer>();
    if (!renderer) return;

    World& world = gameObject().world();
    auto& manipulator = gameObject().AddComponent<Manipulator>();
    GameObject& anchor = world.CreateObject("MouseAnchor");
    anchor.transform().SetPosition(hit.point);
    GameObject& handle = world.CreateObject("MouseHandle");
    // The handle starts on the anchor, so the grabbed point does not jump before the mouse moves.
    handle.transform().SetPosition(hit.point);
    manipulator.Anchor = &anchor;
    manipulator.Handle = &handle;
    manipulator.Renderer = renderer;
    // Copied at the press; later changes to this component's values take effect with the next
    // drag.
    manipulator.Hardness = Hardness;
    manipulator.Radius = Radius;
    _manipulator = &manipulator;
    _manipulatorAnchor = &anchor;
    _manipulatorHandle = &handle;
    _prevMousePosition = Vec3(mouse, 0.f);
    _dragging = true;
}

void ManipulatorMouseControl::EndDrag() {
    // Each reference is tested on its own, since any of the three may already have been destroyed
    // elsewhere.
    if (Manipulator* m = _manipulator.Get()) Destroy(*m);
    if (GameObject* a = _manipulatorAnchor.Get()) Destroy(*a);
    if (GameObject* h = _manipulatorHandle.Get()) Destroy(*h);
    _manipulator = {};
    _manipulatorAnchor = {};
    _manipulatorHandle = {};
    _dragging = false;
}

}  // namespace tb
