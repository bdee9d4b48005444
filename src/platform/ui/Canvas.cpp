/*
 * Scales the interface from its reference resolution to the screen and lays root canvases over it.
 * Enabled canvases of all worlds share one list, which OnEnable appends to with a rising order
 * number and OnDisable and OnDestroy remove from. ActiveRootCanvases filters that list by world
 * and sorts it for drawing.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace tb {
namespace {

// Every canvas that is on, in the order it came on (each world picks its own).
struct Registry {
    std::vector<Ref<Canvas>> canvases;
    long long lastOrder = 0;
};

Registry& Canvases() {
    static Registry r;
    return r;
}

void Unlist(Canvas* canvas) {
    std::erase_if(Canvases().canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

}  // namespace

float Canvas::scaleFactor() const {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    // A reference size below 1 counts as 1, which rules out a division by zero.
    const float byWidth = w / std::max(1.f, referenceResolution.x);
    const float byHeight = h / std::max(1.f, referenceResolution.y);
    float s = byWidth;
    switch (screenMatchMode) {
        case CanvasScreenMatch::Expand: s = std::min(byWidth, byHeight); break;
        case CanvasScreenMatch::Shrink: s = std::max(byWidth, byHeight); break;
        case CanvasScreenMatch::MatchWidthOrHeight: {
            // Blended in log space, so halfway between a 2x and a 0.5x match is 1x.
            const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
            s = std::exp2(std::log2(byWidth) * (1.f - m) + std::log2(byHeight) * m);
            break;
        }
    }
    // With Expand, a screen of zero width gives 0 here; the floor keeps size() from dividing by
    // it.
    return std::max(s, 1e-6f);
}

Vec2 Canvas::size() const {
    // A 540 x 1170 screen with the default settings has ratios 0.5 and 0.609, so the scale is 0.5
    // and the size 1080 x 2340 units.
    const float s = scaleFactor();
    return Vec2(float(Screen::Width()) / s, float(Screen::Height()) / s);
}

Canvas* Canvas::On(const GameObject& object) {
    // The class is final, so an exact type match finds it.
    for (const auto& c : object.components())
        if (typeid(*c) == typeid(Canvas) && c->IsAlive()) return static_cast<Canvas*>(c.get());
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    // Canvases above that are off do not count, so switching an outer canvas off can make this one
    // a root.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = On(t->gameObject()); c && c->isActiveAndEnabled()) return false;
    return true;
}

void Canvas::PlaceOnScreen() {
    Transform& t = transform();
    const float s = scaleFactor();
    Vec2 pivot(0.5f);
    if (auto* rt = RectTransform::Of(gameObject())) pivot = rt->pivot;
    t.SetRotation(Quaternion::Identity());
    // The position is where the pivot lies: a pivot of 0.5 on a 1080 x 1920 screen goes to (540,
    // 960).
    t.SetPosition(Vec3(pivot * Vec2(float(Screen::Width()), float(Screen::Height())), 0.f));
    Vec3 parentScale(1.f);
    if (t.parent()) parentScale = t.parent()->lossyScale();
    // Divides out the parent's scale so that the world scale comes to s: 0.5 under a parent scaled
    // by 2 gives 0.25. An axis the parent squashes to zero takes the value undivided.
    auto over = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    t.SetLocalScale(Vec3(over(s, parentScale.x), over(s, parentScale.y), over(1.f, parentScale.z)));
}

void Canvas::OnEnable() {
    // Removing it first prevents a double entry and moves a canvas that comes on again behind the
    // others.
    Unlist(this);
    enableOrder_ = ++Canvases().lastOrder;
    Canvases().canvases.push_back(Ref<Canvas>(this));
    if (isRootCanvas()) PlaceOnScreen();
}

void Canvas::OnDisable() { Unlist(this); }
void Canvas::OnDestroy() { Unlist(this); }

std::vector<Canvas*> Canvas::ActiveRootCanvases(const World& world) {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : Canvases().canvases)
        if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled() && &c->gameObject().world() == &world && c->isRootCanvas())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

}  // namespace tb
