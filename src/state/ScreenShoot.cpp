/*
 * A snapshot checks its camera and file name, points the camera at the "Object" layer, bounds the
 * toy on screen and hands that rectangle to the one-pass or two-pass capture. An empty rectangle
 * is the fallback throughout: it makes the capture cover the whole screen, which costs time but
 * loses nothing.
 */
#include "state/ScreenShoot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/services/DataFolder.h"
#include "state/CaptureScreenshot.h"

namespace tb {

void ScreenShoot::Awake() { KeepFirstInstance(Instance, *this); }

RectInt ScreenShoot::ScreenRegion(const Camera& camera, const GameObject& toy, int width, int height) {
    bool any = false;
    Bounds box;
    for (Renderer* r : toy.GetComponentsInChildren<Renderer>()) {
        if (!r->isActiveAndEnabled() || !(camera.cullingMask & (1u << uint32_t(r->gameObject().layer)))) continue;
        const Bounds b = r->bounds();
        // The first bounds replace the default box, so its initial contents never stretch the
        // union.
        if (!any) box = b;
        box.Encapsulate(b.Min());
        box.Encapsulate(b.Max());
        any = true;
    }
    if (!any) return {};
    // The limits start inside out so that the first corner can move them. They also hold a box
    // that is off screen to the edge: one wholly to the right leaves x0 at width, giving the last
    // column and not an empty region.
    float x0 = float(width), y0 = float(height), x1 = 0, y1 = 0;
    const Vec3 lo = box.Min(), hi = box.Max();
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vec3 s = camera.WorldToScreenPoint(p);
        // Behind or at the eye the projection of the box is not its corners'.
        if (s.z <= camera.nearClipPlane) return {};
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    // Whole pixels round the projected box, one more on each side for the
    // pixels the rasteriser touches at its edges.
    const int left = std::max(0, int(std::floor(x0)) - 1), bottom = std::max(0, int(std::floor(y0)) - 1);
    // With width 1080, x from 100.4 to 200.2 gives left 99 and right 202, so the region is 103
    // pixels wide.
    const int right = std::min(width, int(std::ceil(x1)) + 1), top = std::min(height, int(std::ceil(y1)) + 1);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

bool ScreenShoot::SS(const std::string& name, const GameObject* toy) {
    Camera* camera = cam.Get();
    if (!camera) {
        Log::Error("Snapshot of '" + name + "' has no camera");
        return false;
    }
    // A toy's name is its file's name: it must stay a plain name in the folder.
    if (!DataFolder::IsValidName(name + ".png")) {
        Log::Error("Snapshot of '" + name + "' refused: the name is not a plain file name");
        return false;
    }
    camera->gameObject().SetActive(true);
    // Has to come before ScreenRegion, which skips renderers whose layer is not in this mask.
    camera->cullingMask = LayerMask::GetMask({"Object"});
    fullPath = DataFolder::Persistent().Path() + "/" + name + ".png";
    Log::Info(fullPath);
    const int width = Screen::Width(), height = Screen::Height();
    const RectInt region = toy ? ScreenRegion(*camera, *toy, width, height) : RectInt{};
    bool written =
        UseSimple ? CaptureScreenshot::SimpleCaptureTransparentScreenshot(*camera, width, height, fullPath, region)
                  : CaptureScreenshot::CaptureTransparentScreenshot(*camera, width, height, fullPath, region);
    if (!written) Log::Error("Snapshot could not be written: " + fullPath);
    return written;
}

}  // namespace tb
