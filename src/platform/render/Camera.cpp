/*
 * Places a camera in its world, maps points between world, viewport and screen, and gathers what
 * one view draws. The conversions all rest on two matrices and the pixel size, worked out afresh
 * on each call from the transform, the public fields and the current target, so nothing has to be
 * refreshed after a change. Rendering walks the shared scene lists, keeps what belongs to this
 * camera's world and layers, and hands the result to the current render system together with a
 * view record.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace tb {

// The scene list holds plain pointers, so a camera has to leave it before its memory goes, whether
// or not OnDisable ran first.
Camera::~Camera() { detail::Scene().cameras.Remove(this); }
void Camera::OnEnable() { detail::Scene().cameras.Add(this); }
void Camera::OnDisable() { detail::Scene().cameras.Remove(this); }

int Camera::pixelWidth() const {
    // The size comes from the target texture, else the current render system, else the screen. A
    // width of 1280 with rect.width 0.25 gives 320.
    int w = targetTexture ? targetTexture->width() : (RenderSystem::Current() ? RenderSystem::Current()->width() : Screen::Width());
    // At least one pixel, so aspect() and the screen conversions never divide by zero.
    return std::max(1, int(std::lround(float(w) * rect.width)));
}

int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height()
                          : (RenderSystem::Current() ? RenderSystem::Current()->height() : Screen::Height());
    return std::max(1, int(std::lround(float(h) * rect.height)));
}

float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const { return ViewMatrix(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const {
    if (orthographic) return OrthographicProjection(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    return PerspectiveProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    const Vec4 clip = projectionMatrix() * worldToCameraMatrix() * Vec4(p, 1.0f);
    // The returned z is depth in camera space, not clip depth; it is negative for a point behind
    // the camera, whose x and y should then not be trusted as a position in view.
    const float viewZ = (worldToCameraMatrix() * Vec4(p, 1.0f)).z;
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, viewZ};
}

// Where the camera's part of its target starts, in pixels.
Vec2 Camera::PixelOrigin() const {
    const int w = targetTexture ? targetTexture->width() : (RenderSystem::Current() ? RenderSystem::Current()->width() : Screen::Width());
    const int h = targetTexture ? targetTexture->height()
                                : (RenderSystem::Current() ? RenderSystem::Current()->height() : Screen::Height());
    return {std::round(rect.x * float(w)), std::round(rect.y * float(h))};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    const Vec3 v = WorldToViewportPoint(p);
    const Vec2 o = PixelOrigin();
    // With an 800 pixel target, rect.x 0.5 and rect.width 0.5, viewport x 0.25 lands at 400 + 0.25
    // * 400 = 500.
    return {o.x + v.x * float(pixelWidth()), o.y + v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorld(Vec3 viewport) const {
    // The point at view depth z along the line through the viewport point.
    const Mat4 inverseProjection = glm::inverse(projectionMatrix());
    const Vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    // Depth -1 and 1 are the near and far ends of GL's clip range.
    Vec4 nearPoint = inverseProjection * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inverseProjection * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    // Both ends are already divided by w, so depth runs linearly between them: near 1, far 11 and
    // z 6 give t = 0.5. A z outside the planes extrapolates along the same line.
    const float t = std::fabs(b.z - a.z) > 1e-12f ? (viewport.z - a.z) / (b.z - a.z) : 0.0f;
    const Vec3 cameraPoint = a + (b - a) * t;
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(cameraPoint, 1.0f));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const Vec2 o = PixelOrigin();
    return ViewportToWorld({(s.x - o.x) / float(pixelWidth()), (s.y - o.y) / float(pixelHeight()), s.z});
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
    // Both ends are unprojected, so one path serves perspective and orthographic views; the ray
    // starts on the near plane, not at the camera.
    const Vec3 nearPoint = ViewportToWorld({viewport.x, viewport.y, nearClipPlane});
    const Vec3 farPoint = ViewportToWorld({viewport.x, viewport.y, farClipPlane});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vec3 s) const {
    const Vec2 o = PixelOrigin();
    return ViewportPointToRay({(s.x - o.x) / float(pixelWidth()), (s.y - o.y) / float(pixelHeight()), 0.0f});
}

Camera* Camera::main() {
    World* world = World::Current();
    for (Camera* c : detail::Scene().cameras.items()) {
        // The list spans worlds, so the world is compared as well as the tag.
        if (&c->gameObject().world() == world && c->gameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    World* world = World::Current();
    std::vector<Camera*> out;
    for (Camera* c : detail::Scene().cameras.items())
        if (&c->gameObject().world() == world) out.push_back(c);
    return out;
}

RenderView Camera::MakeView() const {
    RenderView view;
    view.view = worldToCameraMatrix();
    view.projection = projectionMatrix();
    view.position = transform().position();
    view.target = targetTexture;
    view.viewport = rect;
    view.scissor = scissor;
    view.clearFlags = clearFlags;
    view.clearColor = backgroundColor;
    view.ambient = RenderSettings::ambientLight();
    return view;
}

void Camera::Render() {
    RenderSystem* renderer = RenderSystem::Current();
    if (!renderer) return;
    // The camera's own world, which need not be the current one.
    World* world = &gameObject().world();
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Layer
    // 5 tests mask bit 32.
    auto inMask = [&](int layer) { return layer >= 0 && layer < 32 && (cullingMask & (1u << uint32_t(layer))) != 0; };

    std::vector<DrawItem> items;
    for (Renderer* r : detail::Scene().renderers.items()) {
        GameObject& o = r->gameObject();
        if (&o.world() != world || !inMask(o.layer)) continue;
        r->CollectDraws(items);
    }
    for (ParticleSystem* p : detail::Scene().particles.items()) {
        GameObject& o = p->gameObject();
        if (&o.world() != world || !inMask(o.layer)) continue;
        p->CollectDraws(items);
    }
    for (const QueuedDraw& d : Graphics::QueuedDraws()) {
        if (!inMask(d.layer)) continue;
        if (!d.anyCamera && d.camera.Get() != this) continue;
        // The item borrows raw pointers, so the queue must keep its mesh and material alive until
        // DrawView returns.
        items.push_back({d.mesh.get(), d.subMesh, d.matrix, d.material.get()});
    }
    std::vector<LightData> lights;
    // Lights are chosen by world alone; the culling mask does not apply to them.
    for (Light* l : detail::Scene().lights.items()) {
        if (&l->gameObject().world() != world) continue;
        lights.push_back(l->data());
    }
    renderer->DrawView(MakeView(), items, lights);
}

}  // namespace tb
