/*
 * Turns anchors, pivot and size delta into a rectangle and keeps the object's Transform at the
 * pivot's place in the parent. Place does this for one object and must run parent first, since it
 * needs the parent's finished rectangle; ForceUpdate walks the chain of parents in that order. The
 * last written local position is remembered, so a move made elsewhere can be told from a stale
 * layout and taken over. Screen queries update the chain first, except ScreenToLocal, which uses
 * the placing as it stands.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"

namespace tb {
namespace {

Canvas* LiveCanvas(const GameObject& o) {
    Canvas* c = Canvas::On(o);
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace

RectTransform* RectTransform::Of(const GameObject& object) {
    // The class is final, so an exact type match finds it.
    for (const auto& c : object.components())
        if (typeid(*c) == typeid(RectTransform) && c->IsAlive()) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

// The cached raw pointers are used only while the object's component handles match the remembered
// ones in number and order; otherwise the whole set is rebuilt. One component may land in several
// lists.
const RectTransform::Parts& RectTransform::parts() const {
    const auto& list = gameObject().components();
    bool same = list.size() == parts_.components.size();
    for (size_t i = 0; same && i < list.size(); ++i) same = list[i]->handle() == parts_.components[i];
    if (same) return parts_;
    parts_ = Parts{};
    for (const auto& owned : list) {
        Component* c = owned.get();
        parts_.components.push_back(c->handle());
        if (typeid(*c) == typeid(Transform) || c == this) continue;
        if (auto* canvas = dynamic_cast<Canvas*>(c)) parts_.canvas = canvas;
        // UiLayoutDriver is not a Component, so both pointers are kept: one to ask whether it is
        // enabled, the other to call.
        if (auto* driver = dynamic_cast<UiLayoutDriver*>(c)) parts_.drivers.emplace_back(c, driver);
        if (auto* selectable = dynamic_cast<Selectable*>(c)) parts_.selectables.push_back(selectable);
        if (auto* graphic = dynamic_cast<Graphic*>(c)) parts_.graphics.push_back(graphic);
        if (dynamic_cast<RectMask2D*>(c)) parts_.masks.push_back(c);
    }
    return parts_;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? Of(p->gameObject()) : nullptr;
}

// Climbs to the root without stopping at the first hit, so the last live canvas found is the
// outermost. Disabled canvases are passed over.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = LiveCanvas(t->gameObject())) found = c;
    return found;
}

// Works from the current layout values up the chain, not from the last placing. In a parent 1080
// wide, anchors 0 and 1 with a delta of -20 give 1060.
Vec2 RectTransform::Size() const {
    if (Canvas* c = LiveCanvas(gameObject()); c && c->isRootCanvas()) return c->size();
    const RectTransform* p = parentRect();
    if (!p) return sizeDelta;
    return p->Size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const {
    const Vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The pivot picks the point within the anchored area: for a parent from -50 to 50, anchors 0 and 1
// and pivot 0.25, the result is -25.
Vec2 RectTransform::AnchorReference(const Rect* pr) const {
    if (!pr) return Vec2(0.f);
    const Vec2 lo(pr->x, pr->y), size(pr->width, pr->height);
    const Vec2 aMin = lo + anchorMin * size, aMax = lo + anchorMax * size;
    return aMin + (aMax - aMin) * pivot;
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vec2(0.f);
    const Rect pr = p->rect();
    return AnchorReference(&pr);
}

// Compared exactly, so written_ must be refreshed after every placing. Values from a layout group
// count as not moved, which lets them win.
bool RectTransform::TransformMoved() const {
    if (driven_) return false;
    const Vec3 lp = transform().localPosition();
    if (!placed_) return lp.x != 0.f || lp.y != 0.f;
    return lp.x != written_.x || lp.y != written_.y;
}

Vec2 RectTransform::anchoredPosition() const {
    if (TransformMoved()) anchoredPosition_ = Vec2(transform().localPosition()) - AnchorReference();
    return anchoredPosition_;
}

// Uses the anchors and pivot as they are now, so set those first. It also ends a pending layout
// group's claim on the position.
void RectTransform::SetAnchoredPosition(Vec2 position) {
    anchoredPosition_ = position;
    const Vec3 lp = transform().localPosition();
    transform().SetLocalPosition(Vec3(AnchorReference() + position, lp.z));
    written_ = transform().localPosition();
    placed_ = true;
    driven_ = false;
}

void RectTransform::DriveLayout(Vec2 newAnchorMin, Vec2 newAnchorMax, Vec2 newSizeDelta, Vec2 newAnchoredPosition) {
    anchorMin = newAnchorMin;
    anchorMax = newAnchorMax;
    sizeDelta = newSizeDelta;
    anchoredPosition_ = newAnchoredPosition;
    driven_ = true;
}

void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
    sizeDelta = max - min;
    // The inverse of offsetMin. Stretch with margin 10 gives a delta of -20 and, with a centred
    // pivot, position 10 - 10 = 0.
    SetAnchoredPosition(min + sizeDelta * pivot);
}

void RectTransform::Stretch(float margin) {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    SetOffsets(Vec2(margin), Vec2(-margin));
}

Rect RectTransform::Place(const Rect* parentRect) {
    Transform& t = transform();
    Vec2 size;
    if (Canvas* c = parts().canvas; c && c->isActiveAndEnabled() && c->isRootCanvas()) {
        // The canvas is placed before its size is read; anchors and anchored position play no part
        // for a root canvas.
        c->PlaceOnScreen();
        size = c->size();
    } else {
        size = parentRect ? Vec2(parentRect->width, parentRect->height) * (anchorMax - anchorMin) + sizeDelta
                          : sizeDelta;
        const Vec2 ref = AnchorReference(parentRect);
        // Either the Transform was moved and the anchored position follows it, or the Transform is
        // written from the layout values. Always writing would undo tweens.
        if (TransformMoved())
            anchoredPosition_ = Vec2(t.localPosition()) - ref;
        else
            t.SetLocalPosition(Vec3(ref + anchoredPosition_, t.localPosition().z));
    }
    written_ = t.localPosition();
    placed_ = true;
    driven_ = false;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The chain ends at the first parent without a RectTransform. Each object's drivers run after it
// is placed and before the next one down, so the values they set are used in the same pass.
// Inactive objects are still placed, but their drivers do not run.
void RectTransform::ForceUpdate() {
    std::vector<RectTransform*> chain;
    for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    std::optional<Rect> above;  // the top of the chain has no parent rectangle
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        RectTransform& node = **it;
        const Rect own = node.Place(above ? &*above : nullptr);
        above = own;
        if (node.gameObject().activeInHierarchy())
            for (auto [component, driver] : node.parts().drivers)
                if (component->isActiveAndEnabled()) driver->DriveLayout(own);
    }
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    // Placing changes the Transforms, hence the cast in a const query.
    const_cast<RectTransform*>(this)->ForceUpdate();
    const Mat4 m = transform().localToWorldMatrix();
    const Rect r = rect();
    const Vec2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[size_t(i)] = Vec2(m * Vec4(local[i], 0.f, 1.f));
    return out;
}

Rect RectTransform::ScreenRect() const {
    const auto c = ScreenCorners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenCenter() const {
    const auto c = ScreenCorners();
    // Corners 0 and 2 are opposite, so their midpoint is the centre even when turned.
    return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2* local) const {
    // The interface is flat: only the x-y part of the world matrix matters.
    const Mat4 m = transform().localToWorldMatrix();
    const float a = m[0].x, b = m[0].y, c = m[1].x, d = m[1].y;
    // The determinant of the 2 by 2 part; near zero it has no inverse, and `local` is then left
    // unwritten.
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const Vec2 p = screenPoint - Vec2(m[3].x, m[3].y);
    *local = Vec2((d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    const_cast<RectTransform*>(this)->ForceUpdate();
    Vec2 local;
    if (!ScreenToLocal(screenPoint, &local)) return false;
    const Rect r = rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

// Until layout values are set, the new object is a 100 by 100 rectangle centred in its parent.
GameObject& CreateUiObject(World& world, std::string name, Transform* parent) {
    GameObject& o = world.CreateObject(std::move(name), parent);
    o.layer = Layers::kUI;
    o.AddComponent<RectTransform>();
    return o;
}

}  // namespace tb
