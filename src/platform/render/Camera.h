#pragma once
// Camera: what the player (or the snapshot) sees. It looks along its
// object's +z with a perspective (or orthographic) projection, draws the
// renderers, particles and one-frame draws whose layer is in its culling
// mask, lit by the live lights, into its target texture or the screen.
//
// Screen points are in pixels with the origin at the lower-left corner of
// the camera's target (the screen, or its target texture); a screen point's
// z is the distance in world units in front of the camera.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTypes.h"

namespace tb {

class RenderTexture;

class Camera : public Component {
public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    uint32_t cullingMask = LayerMask::kEverything;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    // Null: the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    // Cameras draw in ascending depth (those with a target texture first).
    float depth = 0.0f;
    // The part of the target drawn into, 0..1 of its size.
    Rect rect{0, 0, 1, 1};
    // When it has a size: the only pixels cleared and drawn, in pixels of the
    // target; the picture inside is the one the whole view would give.
    RectInt scissor{};

    // ---- Drawing ----
    // Draws the camera's view now, once (also while the camera is disabled).
    // Nothing happens without a renderer.
    void Render();

    // ---- Geometry ----
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
    // x, y in pixels, z the distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;
    // x, y in 0..1 of the view.
    Vec3 WorldToViewportPoint(Vec3 worldPoint) const;
    // The ray from the near plane through a screen pixel (z is ignored).
    Ray ScreenPointToRay(Vec3 screenPoint) const;
    Ray ScreenPointToRay(Vec2 screenPoint) const { return ScreenPointToRay(Vec3(screenPoint, 0.0f)); }
    Ray ViewportPointToRay(Vec3 viewportPoint) const;

    // ---- Finding cameras ----
    // The first live camera tagged "MainCamera" in the current world, or null.
    static Camera* main();
    // Every live camera of the current world, in the order they became live.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

    // The view record this camera would draw with now.
    RenderView MakeView() const;

private:
    Vec3 ViewportToWorld(Vec3 viewport) const;
    Vec2 PixelOrigin() const;
};

}  // namespace tb
