/*
 * Lays out the interface, routes the primary pointer to it and draws it. Collect walks the active
 * root canvases from parent to child and fills entries_ in draw order; drawing reads that list
 * forwards and hit testing backwards, so the topmost graphic wins. OnPointerEvents collects once,
 * then either starts a press or carries on the one kept in pressed_ and scroll_ until its release.
 * Input blocks are applied during the walk, by marking entries as reachable or not.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace tb {
namespace {

// The flat (x-y) part of a world matrix: interface space to screen pixels.
glm::mat3 Flat(const Mat4& m) {
    glm::mat3 out(1.f);
    // Depth is dropped: the x and y axes fill the first two columns and the translation the third,
    // so a point (x, y, 1) is turned, scaled and moved by one product.
    out[0] = glm::vec3(m[0].x, m[0].y, 0.f);
    out[1] = glm::vec3(m[1].x, m[1].y, 0.f);
    out[2] = glm::vec3(m[3].x, m[3].y, 1.f);
    return out;
}

// The local matrix of a Transform: move, turn, scale.
Mat4 LocalMatrix(const Transform& t) {
    Mat4 m = glm::mat4_cast(t.localRotation());
    const Vec3 s = t.localScale();
    // Scaling the columns of the rotation applies the scale before the turn.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t.localPosition(), 1.f);
    return m;
}

// The screen box of a rectangle under a flat matrix.
Rect ScreenBounds(const glm::mat3& m, const Rect& r) {
    // All four corners are needed because the rectangle may be turned: a 100 x 100 square at 45
    // degrees has a box about 141 wide.
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& c : corners) {
        const Vec2 p(m * glm::vec3(c, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The point of a flat matrix's own space under a screen point; false when
// the matrix squashes everything flat.
bool ToLocal(const glm::mat3& m, Vec2 screen, Vec2* local) {
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    // The determinant of the 2 x 2 part is zero when an axis is scaled to nothing; such a
    // rectangle has no inverse and cannot be hit.
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const Vec2 p = screen - Vec2(m[2][0], m[2][1]);
    *local = Vec2((d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det);
    return true;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give size zero instead of a negative one: 0..10 and 20..30 would
    // otherwise have width -10.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }

}  // namespace

EventSystem::EventSystem(World& world) : world_(&world) {}

EventSystem::~EventSystem() {
    if (detachRenderer_) detachRenderer_();
}

EventSystem* EventSystem::current() {
    World* w = World::Current();
    return w ? w->GetSystem<EventSystem>() : nullptr;
}

// ---- Layout and the list of graphics ----

void EventSystem::Collect() const {
    // Entries hold plain pointers to graphics, so the list is rebuilt before each use that may
    // follow changes to the scene.
    entries_.clear();
    const Block* block = ActiveBlock();
    for (Canvas* canvas : Canvas::ActiveRootCanvases(*world_)) {
        Above top;
        // Visit multiplies in the canvas's own local matrix, so the walk starts from the matrix of
        // its parent.
        if (const Transform* p = canvas->transform().parent()) top.toWorld = p->localToWorldMatrix();
        top.pixelsPerUnit = canvas->scaleFactor();
        // Under a block everything starts unreachable, and Visit switches it back on from the
        // overlay downwards.
        top.reachable = block == nullptr;
        Visit(canvas->gameObject(), top, block);
    }
}

void EventSystem::Visit(GameObject& object, const Above& above, const Block* block) const {
    if (!object.activeInHierarchy()) return;
    Above here = above;
    // The flag is copied to the children, so the overlay's whole subtree becomes reachable. A
    // block without an object matches nothing here.
    if (block && block->onObject && block->overlay.Get() == &object) here.reachable = true;
    RectTransform* rt = RectTransform::Of(object);
    if (!rt) {
        // Not laid out, and nothing on it is drawn; its children may be.
        if (Canvas* c = Canvas::On(object); c && c->isActiveAndEnabled() && c->isRootCanvas()) c->PlaceOnScreen();
        // Children with a RectTransform then find no parent rectangle, even if one exists further
        // up.
        here.rect.reset();
        here.toWorld = above.toWorld * LocalMatrix(object.transform());
        for (Transform* child : object.transform().children()) Visit(child->gameObject(), here, block);
        return;
    }
    // Runs before the local matrix is read, so that whatever layout does to the Transform counts
    // in this same pass.
    const Rect rect = rt->Place(above.rect ? &*above.rect : nullptr);
    here.rect = rect;
    here.toWorld = above.toWorld * LocalMatrix(object.transform());
    const glm::mat3 toScreen = Flat(here.toWorld);
    const RectTransform::Parts& parts = rt->parts();
    // Layout drivers run before the children are visited, so changes they make to the children
    // take effect in this pass.
    for (auto [component, driver] : parts.drivers)
        if (component->isActiveAndEnabled()) driver->DriveLayout(rect);
    // Tints multiply on the way down, so a button's tint also colours the graphics of its
    // children.
    for (Selectable* selectable : parts.selectables)
        if (selectable->isActiveAndEnabled()) here.tint = here.tint * selectable->CurrentTint();
    for (Component* mask : parts.masks)
        if (mask->isActiveAndEnabled()) {
            // The clip is an upright box in screen pixels, so a turned mask clips to its bounding
            // box. Nested masks narrow each other, and a mask also clips the graphics on its own
            // object.
            const Rect bounds = ScreenBounds(toScreen, rect);
            here.clip = here.clip ? Intersect(*here.clip, bounds) : bounds;
        }
    for (Graphic* g : parts.graphics)
        if (g->isActiveAndEnabled())
            entries_.push_back({g, rect, toScreen, here.tint, here.clip, here.pixelsPerUnit, here.reachable});
    // Children are listed after their parent's graphics, so they draw over them and are hit first.
    for (Transform* child : object.transform().children()) Visit(child->gameObject(), here, block);
}

// ---- Hit testing ----

Graphic* EventSystem::Raycast(Vec2 screenPoint) const {
    Collect();
    return HitInCollected(screenPoint);
}

Graphic* EventSystem::HitInCollected(Vec2 screenPoint) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const Entry& e = *it;
        // Graphics skipped here do not stop the search, so a press can pass through them to a
        // reachable one below.
        if (!e.graphic->raycastTarget || !e.reachable) continue;
        if (e.clip && !Inside(*e.clip, screenPoint)) continue;
        Vec2 local;
        if (ToLocal(e.toScreen, screenPoint, &local) && Inside(e.rect, local)) return e.graphic;
    }
    return nullptr;
}

GameObject* EventSystem::RaycastTopmost(Vec2 screenPoint) const {
    Graphic* g = Raycast(screenPoint);
    return g ? &g->gameObject() : nullptr;
}

Selectable* EventSystem::SelectableAbove(GameObject* hit) const {
    // The search begins at the hit object itself and stops at the nearest enabled selectable,
    // interactable or not. A button that is not interactable therefore shields any selectable
    // above it.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(Input::mousePosition()); }

bool EventSystem::IsPointerOverGameObject(Vec2 screenPoint) const {
    return IsInputBlocked() || Raycast(screenPoint) != nullptr;
}

bool EventSystem::PressTakenThisFrame() const {
    // Once the pointer pass has run its answer stands, even if a listener has since closed the
    // panel that was pressed.
    if (pointerFrame_ == world_->time().frameCount) return pressTaken_;
    // Asked before this frame's pointer pass: answer from what lies under the press.
    return Input::GetMouseButtonDown(0) && IsPointerOverGameObject(Input::mousePosition());
}

std::optional<Vec2> EventSystem::ScreenCenterOf(const GameObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    RectTransform* rt = RectTransform::Of(object);
    if (!rt || !rt->rootCanvas()) return std::nullopt;
    const Vec2 centre = rt->ScreenCenter();
    // Each mask above is tested with the centre alone, so an entry still partly visible gives none
    // once its middle is outside.
    for (Transform* t = object.transform().parent(); t; t = t->parent()) {
        GameObject& above = t->gameObject();
        if (!above.GetComponent<RectMask2D>()) continue;
        RectTransform* mask = RectTransform::Of(above);
        if (mask && !mask->ContainsScreenPoint(centre)) return std::nullopt;
    }
    return centre;
}

void EventSystem::FollowScroll(Vec2 at, bool released) {
    ScrollRect* scroll = scroll_.Get();
    if (!scroll) return;
    // Only vertical travel turns a press into a scroll.
    if (!scrolling_ && std::abs(at.y - scrollFrom_.y) > ScrollRect::kDragThreshold) {
        scrolling_ = true;
        // The press becomes a scroll: its button is let go without a click.
        if (Selectable* s = pressed_.Get()) {
            // State is cleared before the hook runs, and with pressed_ empty the rest of the
            // pointer pass finds nothing to click.
            s->pressed_ = s->pointerInside_ = false;
            pressed_.Reset();
            s->onPointerUp.Invoke();
        }
    }
    if (scrolling_) {
        // The first step includes the travel since the press and later ones only the change: past
        // the threshold, y going from 500 to 530 to 535 scrolls by 30, then 5.
        scroll->ScrollBy(at.y - scrollFrom_.y);
        scrollFrom_ = at;
    }
    if (released) {
        scroll_.Reset();
        scrolling_ = false;
    }
}

// ---- Blocking input ----

int EventSystem::BlockInput(GameObject* overlay) {
    // Numbers start at 1 and are not reused, so unblocking the same one twice does no harm.
    blocks_.push_back({++lastBlockId_, Ref<GameObject>(overlay), overlay != nullptr});
    return lastBlockId_;
}

void EventSystem::UnblockInput(int block) {
    std::erase_if(blocks_, [block](const Block& b) { return b.id == block; });
}

const EventSystem::Block* EventSystem::ActiveBlock() const {
    // Newest first. A block whose object is off is passed over, which lets an older one decide
    // until that object comes on again.
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (!it->onObject) return &*it;
        if (GameObject* o = it->overlay.Get(); o && o->activeInHierarchy()) return &*it;
    }
    return nullptr;
}

bool EventSystem::IsInputBlocked() const { return ActiveBlock() != nullptr; }

// ---- The pointer ----

void EventSystem::OnPointerEvents(World& world) {
    // Set before any hook runs, so a listener asking PressTakenThisFrame() gets this pass's
    // answer.
    pointerFrame_ = world.time().frameCount;
    pressTaken_ = false;
    std::erase_if(blocks_, [](const Block& b) { return b.onObject && !b.overlay; });
    const Vec2 at = Input::mousePosition();
    // Every frame, so that the scene's code sees interface objects where they are.
    Collect();

    if (Input::GetMouseButtonDown(0)) {
        // A press still held from before (its release was lost) ends quietly.
        if (Selectable* old = pressed_.Get()) old->pressed_ = old->pointerInside_ = false;
        pressed_.Reset();

        Graphic* hit = HitInCollected(at);
        // Decided before the hooks run. A block takes the press even where no graphic was hit.
        pressTaken_ = hit != nullptr || IsInputBlocked();
        scroll_.Reset();
        scrolling_ = false;
        scrollFrom_ = at;
        // The nearest scroll view is found whether or not the press hits a button, so a list can
        // be dragged by its background.
        for (Transform* t = hit ? &hit->gameObject().transform() : nullptr; t; t = t->parent())
            if (ScrollRect* view = t->gameObject().GetComponent<ScrollRect>()) {
                scroll_ = view;
                break;
            }
        Selectable* target = hit ? SelectableAbove(&hit->gameObject()) : nullptr;
        // The scroll view is already noted by now, so a press here can still scroll although it
        // selects nothing.
        if (!target || !target->IsInteractable()) {
            selected_.Reset();
            return;
        }
        selected_ = target->gameObject();
        pressed_ = target;
        target->pressed_ = target->pointerInside_ = true;
        // A weak reference, because a pointer-down listener may destroy the graphic's object while
        // leaving the selectable alive.
        Ref<GameObject> hitObject(hit->gameObject());
        target->onPointerDown.Invoke();
        // The hooks may have switched it off or destroyed it.
        if (Selectable* s = pressed_.Get(); s && s->IsInteractable() && hitObject) s->OnPress(at, *hitObject);
        return;
    }

    // Has to come before pressed_ is copied: when the press becomes a scroll, pressed_ is emptied
    // and the code below returns.
    if (scroll_) FollowScroll(at, Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0));
    // This copy outlasts the reset of pressed_ and reads null if a listener destroys the
    // selectable.
    const Ref<Selectable> keep = pressed_;
    Selectable* s = keep.Get();
    if (!s) return;
    const bool released = Input::GetMouseButtonUp(0);
    if (!released && !Input::GetMouseButton(0)) {
        // The pointer went away without a release (input was reset).
        s->pressed_ = s->pointerInside_ = false;
        pressed_.Reset();
        return;
    }
    Graphic* hit = HitInCollected(at);
    // Selectables are compared, not graphics, so a press on a button's label released on its
    // background still counts.
    const bool onSelf = hit && SelectableAbove(&hit->gameObject()) == s;
    s->pointerInside_ = onSelf;
    if (s->IsInteractable()) s->OnDrag(at);  // may run value listeners
    if (!released) return;

    // Cleared ahead of the listeners, so the press is already over when they run.
    pressed_.Reset();
    // Read again because listeners run by OnDrag may have destroyed it.
    s = keep.Get();
    if (!s) return;
    s->pressed_ = s->pointerInside_ = false;
    // A selectable switched off during the press gets neither the pointer-up hook nor a click.
    if (!s->isActiveAndEnabled()) return;
    s->onPointerUp.Invoke();
    // Checked once more after the pointer-up listeners. A release elsewhere is still passed on, as
    // false, and Button then runs nothing.
    if (Selectable* again = keep.Get(); again && again->isActiveAndEnabled()) again->OnRelease(onSelf);
}

// ---- Drawing ----

void EventSystem::Draw(Overlay2D& overlay) const {
    // Collected again because the scene may have moved, hidden or destroyed objects since the
    // pointer pass.
    Collect();
    for (const Entry& e : entries_) {
        UiDrawContext context;
        context.overlay = &overlay;
        context.localToScreen = e.toScreen;
        context.pixelsPerUnit = e.pixelsPerUnit;
        context.tint = e.tint;
        context.clip = e.clip;
        e.graphic->Draw(context, e.rect);
    }
}

}  // namespace tb
