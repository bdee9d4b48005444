/*
 * Moves a rectangle so that its middle covers the screen point of a scene object, and switches its
 * graphics when the object passes the camera's near plane.
 */
#include "platform/ui/WorldAnchor.h"

#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tb {

void WorldAnchor::Follow() {
    GameObject* point = target.Get();
    Camera* camera = Camera::main();
    RectTransform* rect = RectTransform::Of(gameObject());
    if (!point || !camera || !rect) return;
    const Vec3 screen = camera->WorldToScreenPoint(point->transform().position());
    const bool front = screen.z > camera->nearClipPlane;
    // Only a change of side touches the graphics, so a graphic disabled elsewhere is not switched
    // back on each frame.
    if (front != inFront_) ShowGraphics(front);
    inFront_ = front;
    if (!front) return;
    // The pivot need not be the middle: move by the middle's distance to it.
    rect->ForceUpdate();
    const Vec3 pivot = transform().position();
    const Vec2 middle = rect->ScreenCenter();
    // With the pivot at x 100, the middle at 120 and the target at 300, the pivot goes to 280.
    transform().SetPosition(Vec3(Vec2(screen) - (middle - Vec2(pivot)), pivot.z));
    rect->ForceUpdate();
}

void WorldAnchor::ShowGraphics(bool on) {
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->SetEnabled(on);
}

}  // namespace tb
