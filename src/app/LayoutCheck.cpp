/*
 * Finds faults in how the interface and chosen scene objects lie on the screen, and returns them
 * as a list. For the interface, a Walk first collects the visible elements in draw order, then
 * marks those that a shade or an opaque card covers, and then judges elements singly and in pairs.
 * The marks need the complete list and the judgements need the marks, so these steps can't change
 * places. Scene objects take a separate path: their bounds are projected through the main camera
 * and compared with the screen and the banner strips. Apart from a text's own measure, which is in
 * canvas units, positions are screen pixels with y growing upwards.
 */
#include "app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "ads/AdsManager.h"
#include "app/TestAdOverlay.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

// Rounding of the layout and of glyph edges: a pixel either way is not a fault.
constexpr float kSlackPixels = 1.f;
constexpr float kSlackUnits = 1.f;  // the same for a text's own measure, in canvas units
// A card this opaque hides what it covers; a shade over the whole screen from
// this much on stands for a panel over the screen.
constexpr float kOpaque = 0.9f;
constexpr float kShade = 0.3f;

// One element of the interface, in draw order.
struct Element {
    // The pointers are borrowed from the world, so elements are good only while no object or
    // component is destroyed; a Walk lives for a single CheckLayout call.
    GameObject* object = nullptr;
    std::string path;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Selectable* selectable = nullptr;
    Rect rect;      // screen pixels: the rectangle, or a text's letters
    Rect shown;     // what the masks above leave of it
    // Equals the element's index in Walk's list, which lets MarkCovered look a shade up by its
    // order.
    int order = 0;  // place in draw order
    bool behindPanel = false;
    bool hidden = false;  // wholly under a later opaque card
};

// True when the rectangles share more than slack pixels both across and upwards. With the slack of
// 1, a span of 0 to 100 doesn't meet one that starts at 99 but does meet one that starts at 98.
// With a slack of 0, rectangles that only touch still don't overlap.
bool Overlap(const Rect& a, const Rect& b, float slack = kSlackPixels) {
    return a.x + slack < b.xMax() && b.x + slack < a.xMax() && a.y + slack < b.yMax() && b.y + slack < a.yMax();
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlackPixels && inner.y >= outer.y - kSlackPixels &&
           inner.xMax() <= outer.xMax() + kSlackPixels && inner.yMax() <= outer.yMax() + kSlackPixels;
}

// Rectangles that merely touch give nothing, so a result always has a width and a height above
// zero.
std::optional<Rect> Intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Looks at parents only: an object isn't above itself, which is why callers compare the objects
// separately where that matters.
bool IsAbove(const GameObject& ancestor, const GameObject& object) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// Parent and child are meant to overlap, as a button and its caption do, so the rules about
// covering and overlapping leave such pairs out. Siblings aren't related.
bool Related(const Element& a, const Element& b) {
    return a.object == b.object || IsAbove(*a.object, *b.object) || IsAbove(*b.object, *a.object);
}

std::string Describe(const Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.0f,%.0f %.0fx%.0f px", r.x, r.y, r.width, r.height);
    return buffer;
}

// Where a text's letters lie inside its box, in screen pixels.
Rect LetterRect(const Text& text, const RectTransform& rt, const Rect& box) {
    // The text is measured in the box's local units and scaled to pixels at the end. Example: a
    // 200x50 box drawn at 0,0 as 400x100 pixels holds a centred text of 80x20. It starts 60 from
    // the left and 15 from the top, so the letters get x 120, y 30, width 160 and height 40.
    const Rect local = rt.rect();
    const Vec2 need = text.PreferredSize();
    // The width is cut to the box but the height isn't, so a text with too many lines reaches past
    // its box and can be caught touching its neighbours.
    const float w = std::min(need.x, local.width), h = need.y;
    const int column = int(text.alignment) % 3, row = int(text.alignment) / 3;  // row 0: upper
    const float x = column == 0 ? 0.f : column == 1 ? (local.width - w) * 0.5f : local.width - w;
    const float yFromTop = row == 0 ? 0.f : row == 1 ? (local.height - h) * 0.5f : local.height - h;
    // A box without width or height would divide by zero; its letters shrink to nothing instead.
    const float sx = local.width > 0 ? box.width / local.width : 0.f;
    const float sy = local.height > 0 ? box.height / local.height : 0.f;
    // The offset was counted from the top while a Rect starts at its lower edge, hence the
    // subtraction from yMax.
    return {box.x + x * sx, box.yMax() - (yFromTop + h) * sy, w * sx, h * sy};
}

class Walk {
public:
    explicit Walk(const LayoutRules& rules) : rules_(rules) {}

    void Run(World& world) {
        // A fresh layout, as the next press would see it.
        if (EventSystem* events = EventSystem::current()) (void)events->RaycastTopmost(Vec2(-1.f));
        screen_ = Rect{0, 0, float(Screen::Width()), float(Screen::Height())};
        for (Canvas* canvas : Canvas::ActiveRootCanvases(world)) Visit(canvas->gameObject(), "", std::nullopt);
        // Needs every canvas visited first, since an element may be covered by one on a later
        // canvas.
        MarkCovered();
        for (const Element& e : elements_) CheckAlone(e);
        CheckPairs();
    }

    std::vector<LayoutFault> faults;

private:
    // Goes depth first, parent before children, so that the order of recording matches the order
    // of drawing. An inactive object ends its whole branch. The clip is passed by value: a mask
    // narrows it for its own descendants and leaves its siblings' clip alone.
    void Visit(GameObject& object, const std::string& above, std::optional<Rect> clip) {
        if (!object.activeInHierarchy()) return;
        const std::string path = above.empty() ? object.name : above + "/" + object.name;
        RectTransform* rt = RectTransform::Of(object);
        if (rt) {
            const Rect box = rt->ScreenRect();
            Element e;
            e.object = &object;
            e.path = path;
            e.rect = box;
            for (const auto& c : object.components()) {
                if (!c->isActiveAndEnabled()) continue;
                // A picture or text that is almost fully transparent doesn't count as seen, yet an
                // object with a Selectable is recorded even when its image is invisible, because
                // it can still be pressed.
                if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->color.a > 0.01f) e.image = image;
                if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->color.a > 0.01f && !text->text.empty())
                    e.text = text;
                if (auto* s = dynamic_cast<const Selectable*>(c.get())) e.selectable = s;
            }
            if (e.text) e.rect = LetterRect(*e.text, *rt, box);
            const bool flat = box.width < 0.5f || box.height < 0.5f;
            // What a mask cuts away entirely isn't recorded, so rows scrolled out of a list bring
            // no faults.
            std::optional<Rect> shown = clip ? Intersection(e.rect, *clip) : std::optional<Rect>(e.rect);
            if (!flat && shown && (e.image || e.text || e.selectable)) {
                e.shown = *shown;
                e.order = int(elements_.size());
                elements_.push_back(e);
            }
            // Done after the element is recorded, as a mask clips its children and not itself.
            // When two nested masks share no area, the empty Rect keeps everything below cut off;
            // passing nothing would mean no mask at all.
            if (object.GetComponent<RectMask2D>()) clip = clip ? Intersection(*clip, box).value_or(Rect{}) : box;
        }
        for (Transform* child : object.transform().children()) Visit(child->gameObject(), path, clip);
    }

    // Growing the rectangle by 1 adds to the slack in Inside, so an image may fall 2 pixels short
    // at each edge and still fill the screen: on a width of 1080, one from 2 to 1078 does.
    bool FillsScreen(const Rect& r) const { return Inside(screen_, Rect{r.x - 1, r.y - 1, r.width + 2, r.height + 2}); }
    // The image must also take presses; a full-screen picture that lets them through, such as a
    // backdrop, doesn't close off what lies behind it.
    bool IsShade(const Element& e) const {
        return e.image && e.image->raycastTarget && e.image->color.a >= kShade && FillsScreen(e.shown);
    }
    // A card hides what it covers; a button over a label is a fault of its own.
    bool IsOpaqueCard(const Element& e) const {
        return e.image && !e.selectable && e.image->raycastTarget && e.image->color.a >= kOpaque && !FillsScreen(e.shown);
    }

    // Only the last shade counts, since it lies over the earlier ones. Elements drawn before it
    // are behind the panel, except its own ancestors; those drawn after it, its children included,
    // stay open. With no shade, lastShade is -1, no order is below it, and the list is never
    // indexed with it.
    void MarkCovered() {
        int lastShade = -1;
        for (const Element& e : elements_)
            if (IsShade(e)) lastShade = e.order;
        for (Element& e : elements_) {
            if (e.order < lastShade && !IsAbove(*e.object, *elements_[size_t(lastShade)].object) &&
                e.object != elements_[size_t(lastShade)].object) {
                e.behindPanel = true;
                // Behind a shade that is nearly opaque (an ad) nothing shows.
                if (elements_[size_t(lastShade)].image->color.a >= kOpaque) e.hidden = true;
            }
            for (const Element& later : elements_) {
                if (later.order <= e.order || !IsOpaqueCard(later) || Related(e, later)) continue;
                // One card has to cover the element alone. Two cards that each cover half of it
                // don't hide it, and a text in that position is reported by CheckHalfHidden.
                if (Inside(e.shown, later.shown)) e.hidden = true;
            }
        }
    }

    // An exception's element matches the end of the path in whole names: "Off" fits "Panel/Off"
    // but not "Panel/TurnOff", and "PotsTab/Highlight" fits only below that parent.
    bool Excepted(const Element& e, const char* rule, const Element* other) const {
        for (const LayoutException& x : rules_.exceptions) {
            if (x.rule != rule) continue;
            // The other element's name has to begin with the given word, so "Lock" also covers
            // "LockCover" but not "VideoLock". An exception that names a partner never applies to
            // a fault without one.
            if (!x.with.empty() && (!other || other->object->name.rfind(x.with, 0) != 0)) continue;
            const std::string& p = e.path;
            if (p == x.element || (p.size() > x.element.size() && p.compare(p.size() - x.element.size(), x.element.size(), x.element) == 0 &&
                                   p[p.size() - x.element.size() - 1] == '/'))
                return true;
        }
        return false;
    }

    void Fault(const Element& e, const char* rule, std::string detail, const Element* other = nullptr) {
        if (!Excepted(e, rule, other)) faults.push_back({e.path, rule, std::move(detail)});
    }

    // The card an element is drawn on: the nearest image above it that is
    // not a shade over the whole screen.
    const Element* CardOf(const Element& e) const {
        // The candidates are all ancestors of e and so form a single chain; a candidate replaces
        // the best so far when it lies below it. The pointer leads into elements_, which no longer
        // grows once the checks run.
        const Element* best = nullptr;
        for (const Element& c : elements_) {
            if (c.order >= e.order || !c.image || FillsScreen(c.rect) || !IsAbove(*c.object, *e.object)) continue;
            if (!best || IsAbove(*best->object, *c.object)) best = &c;
        }
        return best;
    }

    bool Pressable(const Element& e) const { return e.selectable && !e.behindPanel && !e.hidden; }
    // An image other elements are drawn on (a panel's card, a tile).
    bool IsCard(const Element& e) const {
        if (!e.image || FillsScreen(e.shown) || e.behindPanel || e.hidden) return false;
        for (const Element& o : elements_)
            if (o.order > e.order && IsAbove(*e.object, *o.object)) return true;
        return false;
    }
    // The ads' own buttons (a banner) lie where the banner rule wants them.
    bool BannerFree(const Element& e) const {
        // A path begins with the name of its root canvas, so the part before the first slash tells
        // whose element this is.
        return std::find(rules_.bannerFreeCanvases.begin(), rules_.bannerFreeCanvases.end(),
                         e.path.substr(0, e.path.find('/'))) != rules_.bannerFreeCanvases.end();
    }

    void CheckAlone(const Element& e) {
        if (e.behindPanel || e.hidden) {
            // A label lying on the screen itself (a title) still shows
            // through the shade; one on a card behind goes with its card.
            if (e.text && !e.hidden && !CardOf(e)) CheckHalfHidden(e);
            return;
        }
        // Uses the part the masks leave, so a list row that runs off the screen under its mask is
        // no fault.
        if (!Inside(e.shown, screen_)) Fault(e, LayoutRule::kOffScreen, Describe(e.shown));
        if (const Element* card = CardOf(e); card && !Inside(e.shown, card->rect))
            Fault(e, LayoutRule::kOutsideCard, Describe(e.shown) + " on " + card->object->name + " " + Describe(card->rect));
        if (e.text) {
            CheckHalfHidden(e);
            // Can't be null here: Visit records only objects that have a RectTransform.
            const RectTransform* rt = RectTransform::Of(*e.object);
            const Rect local = rt->rect();
            const Vec2 need = e.text->PreferredSize();
            // Compares the text with its own box in canvas units, so the result doesn't depend on
            // the size of the screen.
            if (need.x > local.width + kSlackUnits || need.y > local.height + kSlackUnits) {
                char buffer[128];
                std::snprintf(buffer, sizeof buffer, "\"%s\" needs %.0fx%.0f, its box is %.0fx%.0f", e.text->text.c_str(),
                              need.x, need.y, local.width, local.height);
                Fault(e, LayoutRule::kTextTooBig, buffer);
            }
        }
        const bool bannerFree = BannerFree(e);
        // Plain decoration may lie under the banner; what is read, pressed or carries other
        // elements may not. The slack is 0 here, so even a sliver under the strip counts.
        if (!bannerFree && (Pressable(e) || IsCard(e) || e.text))
            for (const Rect& strip : rules_.bannerStrips)
                if (Overlap(e.shown, strip, 0.f)) Fault(e, LayoutRule::kUnderBanner, Describe(e.shown) + " strip " + Describe(strip));
        if (!Pressable(e)) return;
        // The shorter side decides: a button of 120x90 pixels at 3 pixels per point counts as 30
        // points. It uses the full rectangle, so a button partly scrolled out of its mask isn't
        // judged by what is left of it.
        const float points = std::min(e.rect.width, e.rect.height) / std::max(1e-6f, rules_.pixelsPerPoint);
        if (points + 0.01f < kSmallestButtonPoints) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "%.0fx%.0f points", e.rect.width / rules_.pixelsPerPoint,
                          e.rect.height / rules_.pixelsPerPoint);
            Fault(e, LayoutRule::kTooSmall, buffer);
        }
        // A press on its middle must reach it.
        if (EventSystem* events = EventSystem::current()) {
            // Aims at the middle of the visible part, because the middle of the full rectangle may
            // be cut away by a mask.
            GameObject* hit = events->RaycastTopmost(e.shown.Center());
            for (const Element& other : elements_) {
                if (!Pressable(other) || Related(e, other) || bannerFree != BannerFree(other)) continue;
                // The object hit may be a child of a button, such as its caption, so both sides
                // are tested with their descendants. A press that reaches nothing, or something
                // that belongs to no other open button, isn't reported here.
                if (hit && (hit == other.object || IsAbove(*other.object, *hit)) && !IsAbove(*e.object, *hit) && hit != e.object)
                    Fault(e, LayoutRule::kBehindButton, "its middle presses " + other.path, &other);
            }
        }
    }

    // Reports a text that a later card cuts into. One that is wholly covered is left out, since it
    // can't be seen and so can't look broken.
    void CheckHalfHidden(const Element& e) {
        for (const Element& later : elements_) {
            if (later.order <= e.order || !IsOpaqueCard(later) || Related(e, later)) continue;
            if (Overlap(e.shown, later.shown) && !Inside(e.shown, later.shown))
                Fault(e, LayoutRule::kTextHalfHidden, "under " + later.path + " " + Describe(later.shown), &later);
        }
    }

    // Takes each pair once with a drawn before b, so b is the one on top. Pairs that are behind a
    // panel, hidden, related or apart drop out before the rules are tried.
    void CheckPairs() {
        for (size_t i = 0; i < elements_.size(); ++i) {
            const Element& a = elements_[i];
            if (a.behindPanel || a.hidden) continue;
            for (size_t j = i + 1; j < elements_.size(); ++j) {
                const Element& b = elements_[j];
                if (b.behindPanel || b.hidden || Related(a, b) || !Overlap(a.shown, b.shown)) continue;
                if (a.text && b.text && !IsShadowPair(a, b))
                    Fault(b, LayoutRule::kTextsOverlap, "over " + a.path + " \"" + a.text->text + "\"", &a);
                if (Pressable(a) && Pressable(b) && BannerFree(a) == BannerFree(b))
                    Fault(b, LayoutRule::kBehindButton, "over " + a.path, &a);
                // A button over a label that is not its own hides it.
                if (BannerFree(a) != BannerFree(b)) continue;  // the banner rule's
                // The button needs a visible image to hide the label; one without an image takes
                // presses but leaves the text readable.
                if (a.text && Pressable(b) && b.image) Fault(a, LayoutRule::kBehindButton, "under " + b.path, &b);
                if (b.text && Pressable(a) && a.image) Fault(b, LayoutRule::kBehindButton, "over " + a.path, &a);
            }
        }
    }

    // A caption's soft shadow (the same text, named ...Shadow) lies under it by design.
    static bool IsShadowPair(const Element& a, const Element& b) {
        // The name must have something before the suffix: "TitleShadow" counts, an object called
        // just "Shadow" doesn't.
        auto shadow = [](const std::string& n) { return n.size() > 6 && n.compare(n.size() - 6, 6, "Shadow") == 0; };
        return a.text->text == b.text->text && (shadow(a.object->name) || shadow(b.object->name));
    }

    // Held by reference, so the rules must outlive the Walk, as the argument of CheckLayout does.
    const LayoutRules& rules_;
    Rect screen_;
    std::vector<Element> elements_;
};

}  // namespace

// Reads the current screen size and banner placement, so the rules have to be made again after
// either changes.
LayoutRules GameLayoutRules() {
    LayoutRules rules;
    const float w = float(Screen::Width()), h = float(Screen::Height());
    rules.pixelsPerPoint = PixelsPerPoint(Screen::Width(), Screen::Height());
    // The smaller of the two ratios sets the scale: a screen 2 times the reference width and 1.5
    // times its height draws the banner at 1.5 times its height in canvas units.
    const float strip = TestAdOverlay::kBannerHeight * std::min(w / Canvas::kReferenceWidth, h / Canvas::kReferenceHeight);
    AdsManager* ads = AdsManager::Instance.Get();
    // Without an ads manager the banner is taken to lie at the bottom.
    const bool top = ads && ads->bannerPlacement == AdsManager::BannerPlacement::Top;
    rules.bannerStrips = {Rect{0.f, top ? h - strip : 0.f, w, strip}};
    rules.bannerFreeCanvases = {"TestAdOverlay"};
    // Each entry gives the end of the element's path, the rule it may break, the reason and, where
    // needed, how the other element's name begins. Renaming one of these objects in the game makes
    // its exception stop matching.
    rules.exceptions = {
        {"Mark", LayoutRule::kOutsideCard, "the chosen tick is a badge pinned over the tile's corner"},
        {"Frame", LayoutRule::kOutsideCard, "the offer frame rings its tile from outside"},
        {"PotsTab/Highlight", LayoutRule::kOutsideCard, "the open tab's ring lies around it"},
        {"RoomsTab/Highlight", LayoutRule::kOutsideCard, "the open tab's ring lies around it"},
        {"Off", LayoutRule::kOutsideCard, "the OFF badge is pinned over the switch's edge"},
        {"Name", LayoutRule::kBehindButton,
         "a locked item's name shows through its lock cover, which takes the press for the item", "Lock"},
        {"Name", LayoutRule::kBehindButton,
         "a video-locked item's name shows through its cover, which takes the press for the item", "VideoLock"},
        {"PriceLabel", LayoutRule::kBehindButton, "the price tag lies on the lock cover, which takes the press for the item",
         "Lock"},
    };
    return rules;
}

// Screens with a long side under 1.5 times the short one count as tablets. 1080x1920 is a phone:
// 1080 / 360 = 3 pixels per point. 1536x2048 is a tablet, as 2048 is below 2304: 1536 / 768 = 2.
// Turning the device changes nothing, because only the shorter and longer sides are used.
float PixelsPerPoint(int width, int height) {
    const float shorter = float(std::min(width, height)), longer = float(std::max(width, height));
    const bool tablet = longer < shorter * 1.5f;
    return shorter / (tablet ? 768.f : 360.f);
}

std::vector<LayoutFault> CheckLayout(World& world, const LayoutRules& rules) {
    Walk walk(rules);
    walk.Run(world);
    return std::move(walk.faults);
}

// Names that aren't found, are inactive or have no enabled renderer are passed over, and without a
// main camera nothing is checked. An empty list therefore doesn't prove that the objects were
// there.
std::vector<LayoutFault> CheckSceneObjectsOnScreen(const std::vector<std::string>& names,
                                                   const std::vector<Rect>& bannerStrips) {
    std::vector<LayoutFault> faults;
    Camera* camera = Camera::main();
    if (!camera) return faults;
    const Rect screen{0, 0, float(Screen::Width()), float(Screen::Height())};
    for (const std::string& name : names) {
        GameObject* object = GameObject::Find(name);
        if (!object || !object->activeInHierarchy()) continue;
        std::optional<Rect> drawn;
        auto add = [&](const Bounds& b) {
            const Vec3 lo = b.Min(), hi = b.Max();
            for (int corner = 0; corner < 8; ++corner) {
                // Each bit of corner picks the low or high end of one axis: corner 5 has bits 1
                // and 4 set and gives hi.x, lo.y, hi.z.
                const Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
                const Vec3 s = camera->WorldToScreenPoint(p);
                const Rect dot{s.x, s.y, 0, 0};
                // The rectangle starts at the first projected corner; starting from an empty Rect
                // would stretch it to the screen's origin.
                if (!drawn) drawn = dot;
                const float x0 = std::min(drawn->x, s.x), y0 = std::min(drawn->y, s.y);
                const float x1 = std::max(drawn->xMax(), s.x), y1 = std::max(drawn->yMax(), s.y);
                drawn = Rect{x0, y0, x1 - x0, y1 - y0};
            }
        };
        // Walks the object and its descendants with a list in place of recursion, so one rectangle
        // encloses all their renderers. An inactive child is dropped along with everything below
        // it.
        std::vector<GameObject*> open{object};
        while (!open.empty()) {
            GameObject* o = open.back();
            open.pop_back();
            if (!o->activeInHierarchy()) continue;
            for (Renderer* r : o->GetComponents<Renderer>())
                if (r->isActiveAndEnabled()) add(r->bounds());
            for (Transform* child : o->transform().children()) open.push_back(&child->gameObject());
        }
        if (!drawn) continue;
        if (!Inside(*drawn, screen)) faults.push_back({name, LayoutRule::kOffScreen, Describe(*drawn)});
        for (const Rect& strip : bannerStrips)
            if (Overlap(*drawn, strip, 0.f))
                faults.push_back({name, LayoutRule::kUnderBanner, Describe(*drawn) + " strip " + Describe(strip)});
    }
    return faults;
}

// Example: screen "Shop" and element "Canvas/Buy" give "Shop: Canvas/Buy: ", then the rule, then
// the detail in brackets.
std::string FormatFault(const std::string& screen, const LayoutFault& fault) {
    return screen + ": " + fault.element + ": " + fault.rule + " (" + fault.detail + ")";
}

}  // namespace tb
