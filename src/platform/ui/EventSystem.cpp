#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tb {
namespace {

// The flat (x-y) part of a world matrix: interface space to screen pixels.
glm::mat3 Flat(const Mat4& m) {
    glm::mat3 out(1.f);
    out[0] = glm::vec3(m[0].x, m[0].y, 0.f);
    out[1] = glm::vec3(m[1].x, m[1].y, 0.f);
    out[2] = glm::vec3(m[3].x, m[3].y, 1.f);
    return out;
}

// The screen box of a rectangle as it was last placed.
Rect ScreenBounds(const RectTransform& rt) {
    const Mat4 m = rt.transform().localToWorldMatrix();
    const Rect r = rt.rect();
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& c : corners) {
        const Vec2 p(m * Vec4(c, 0.f, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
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
    entries_.clear();
    const Block* block = ActiveBlock();
    for (Canvas* canvas : Canvas::ActiveRootCanvases(*world_))
        Visit(canvas->gameObject(), Color::White(), std::nullopt, canvas->scaleFactor(), block == nullptr, block);
}

void EventSystem::Visit(GameObject& object, Color tint, std::optional<Rect> clip, float pixelsPerUnit,
                        bool reachable, const Block* block) const {
    if (!object.activeInHierarchy()) return;
    if (block && block->onObject && block->overlay.Get() == &object) reachable = true;
    RectTransform* rt = object.GetComponent<RectTransform>();
    if (rt) {
        rt->Refresh();
    } else if (Canvas* c = object.GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas()) {
        c->PlaceOnScreen();
    }
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* driver = dynamic_cast<UiLayoutDriver*>(c)) driver->DriveLayout();
        if (auto* selectable = dynamic_cast<Selectable*>(c)) tint = tint * selectable->CurrentTint();
        if (rt && dynamic_cast<RectMask2D*>(c)) clip = clip ? Intersect(*clip, ScreenBounds(*rt)) : ScreenBounds(*rt);
    }
    if (rt)
        for (size_t i = 0; i < components.size(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(components[i].get()); g && g->isActiveAndEnabled())
                entries_.push_back({g, rt, tint, clip, pixelsPerUnit, reachable});
    for (Transform* child : object.transform().children())
        Visit(child->gameObject(), tint, clip, pixelsPerUnit, reachable, block);
}

// ---- Hit testing ----

Graphic* EventSystem::Raycast(Vec2 screenPoint) const {
    Collect();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const Entry& e = *it;
        if (!e.graphic->raycastTarget || !e.reachable) continue;
        if (e.clip && !Inside(*e.clip, screenPoint)) continue;
        Vec2 local;
        if (!e.rect->ScreenToLocal(screenPoint, &local)) continue;
        if (Inside(e.rect->rect(), local)) return e.graphic;
    }
    return nullptr;
}

GameObject* EventSystem::RaycastTopmost(Vec2 screenPoint) const {
    Graphic* g = Raycast(screenPoint);
    return g ? &g->gameObject() : nullptr;
}

Selectable* EventSystem::SelectableAbove(GameObject* hit) const {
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
    if (pointerFrame_ == world_->time().frameCount) return pressTaken_;
    // Asked before this frame's pointer pass: answer from what lies under the press.
    return Input::GetMouseButtonDown(0) && IsPointerOverGameObject(Input::mousePosition());
}

std::optional<Vec2> EventSystem::ScreenCenterOf(const GameObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt || !rt->rootCanvas()) return std::nullopt;
    return rt->ScreenCenter();
}

// ---- Blocking input ----

int EventSystem::BlockInput(GameObject* overlay) {
    blocks_.push_back({++lastBlockId_, Ref<GameObject>(overlay), overlay != nullptr});
    return lastBlockId_;
}

void EventSystem::UnblockInput(int block) {
    std::erase_if(blocks_, [block](const Block& b) { return b.id == block; });
}

const EventSystem::Block* EventSystem::ActiveBlock() const {
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (!it->onObject) return &*it;
        if (GameObject* o = it->overlay.Get(); o && o->activeInHierarchy()) return &*it;
    }
    return nullptr;
}

bool EventSystem::IsInputBlocked() const { return ActiveBlock() != nullptr; }

// ---- The pointer ----

void EventSystem::OnPointerEvents(World& world) {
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

        Graphic* hit = Raycast(at);
        pressTaken_ = hit != nullptr || IsInputBlocked();
        Selectable* target = hit ? SelectableAbove(&hit->gameObject()) : nullptr;
        if (!target || !target->IsInteractable()) {
            selected_.Reset();
            return;
        }
        selected_ = target->gameObject();
        pressed_ = target;
        target->pressed_ = target->pointerInside_ = true;
        Ref<GameObject> hitObject(hit->gameObject());
        target->onPointerDown.Invoke();
        // The hooks may have switched it off or destroyed it.
        if (Selectable* s = pressed_.Get(); s && s->IsInteractable() && hitObject) s->OnPress(at, *hitObject);
        return;
    }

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
    Graphic* hit = Raycast(at);
    const bool onSelf = hit && SelectableAbove(&hit->gameObject()) == s;
    s->pointerInside_ = onSelf;
    if (s->IsInteractable()) s->OnDrag(at);  // may run value listeners
    if (!released) return;

    pressed_.Reset();
    s = keep.Get();
    if (!s) return;
    s->pressed_ = s->pointerInside_ = false;
    if (!s->isActiveAndEnabled()) return;
    s->onPointerUp.Invoke();
    if (Selectable* again = keep.Get(); again && again->isActiveAndEnabled()) again->OnRelease(onSelf);
}

// ---- Drawing ----

void EventSystem::Draw(Overlay2D& overlay) const {
    Collect();
    for (const Entry& e : entries_) {
        UiDrawContext context;
        context.overlay = &overlay;
        context.localToScreen = Flat(e.rect->transform().localToWorldMatrix());
        context.pixelsPerUnit = e.pixelsPerUnit;
        context.tint = e.tint;
        context.clip = e.clip;
        e.graphic->Draw(context, e.rect->rect());
    }
}

}  // namespace tb
