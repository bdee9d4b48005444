#pragma once
// RectTransform: the rectangle of an interface object, set beside its
// Transform. Anchors pick a point or an area of the parent's rectangle
// (0..1 of its size); the size delta adds to the anchored area; the anchored
// position moves the pivot away from its anchor point. Everything is in
// canvas units (the reference layout of 1080 x 1920, see Canvas).
//
// The object's Transform is kept in step: its local position is the
// pivot's place in the parent's rectangle, so tweens of position, rotation
// and scale move the drawn rectangle, and world positions under a canvas are
// screen pixels (origin lower-left). A Transform moved by other code (a tween)
// is taken back as the new anchored position.
#include <array>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"

namespace tb {

class Canvas;
class Graphic;
class Selectable;
class UiLayoutDriver;
class World;

class RectTransform final : public Component {
public:
    // ---- Layout values (canvas units) ----
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // The size beyond the anchored area: the whole size when both anchors meet.
    Vec2 sizeDelta{100.f, 100.f};

    // Where the pivot sits relative to its anchor point.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // The edges as offsets from the anchors (lower-left and upper-right corner).
    Vec2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1.f) - pivot); }
    void SetOffsets(Vec2 min, Vec2 max);
    // Fills the parent's rectangle, inset by `margin` on every side.
    void Stretch(float margin = 0.f);

    // ---- The computed rectangle ----
    // The rectangle in this object's own space, relative to the pivot.
    Rect rect() const;
    // The four corners on the screen in pixels: lower-left, upper-left,
    // upper-right, lower-right (turned and scaled with the Transforms).
    std::array<Vec2, 4> ScreenCorners() const;
    // The screen pixels the rectangle covers (its bounding box when turned).
    Rect ScreenRect() const;
    // The middle of the rectangle on the screen, in pixels.
    Vec2 ScreenCenter() const;
    // Whether a screen point lies inside the (possibly turned) rectangle.
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // The point of this object's own space under a screen point, as the
    // object was last placed; false when the rectangle is squashed flat (a
    // scale of 0).
    bool ScreenToLocal(Vec2 screenPoint, Vec2* local) const;

    // The RectTransform of an object, or null (quicker than GetComponent).
    static RectTransform* Of(const GameObject& object);

    // The outermost canvas above (or on) this object, or null.
    Canvas* rootCanvas() const;
    // The parent's RectTransform, or null.
    RectTransform* parentRect() const;

    // Brings this object and its parents up to date now (the interface does
    // it for every canvas before every pointer pass and every draw).
    void ForceUpdate();
    // Sets the layout values as a layout group does: they take effect when
    // the object is next placed, and win over a move of its Transform.
    void DriveLayout(Vec2 newAnchorMin, Vec2 newAnchorMax, Vec2 newSizeDelta, Vec2 newAnchoredPosition);

private:
    friend class EventSystem;
    // The interface parts on this object, found once and found again only
    // when its components change, so the layout pass needs no type look-ups.
    struct Parts {
        std::vector<Handle> components;  // what the object held when they were found
        Canvas* canvas = nullptr;
        std::vector<std::pair<Component*, UiLayoutDriver*>> drivers;
        std::vector<Selectable*> selectables;
        std::vector<Graphic*> graphics;
        std::vector<Component*> masks;
    };
    const Parts& parts() const;

    Vec2 Size() const;
    // The pivot's place in a parent rectangle (none: 0) for an anchored
    // position of 0.
    Vec2 AnchorReference(const Rect* parentRect) const;
    Vec2 AnchorReference() const;
    // Whether other code has put the Transform somewhere since it was last
    // placed (before the first placing: anywhere but the parent's origin).
    bool TransformMoved() const;
    // Places the Transform in the parent's rectangle (null: no parent
    // rectangle), or over the screen for a root canvas, and returns this
    // object's own rectangle. The layout pass goes top-down with it.
    Rect Place(const Rect* parentRect);

    mutable Vec2 anchoredPosition_{0.f};
    Vec3 written_{0.f};  // the local position last placed
    bool placed_ = false;
    bool driven_ = false;  // the layout values were set by a layout group since the last placing
    mutable Parts parts_;
};

// A component that sets the rectangles of objects below it (a grid, a
// slider's fill and handle). The layout pass runs it, with its object's own
// rectangle, before it places them.
class UiLayoutDriver {
public:
    virtual ~UiLayoutDriver() = default;
    virtual void DriveLayout(const Rect& ownRect) = 0;
};

// A new active interface object with a RectTransform, on the "UI" layer,
// under `parent` (null: at the root).
GameObject& CreateUiObject(World& world, std::string name, Transform* parent = nullptr);

}  // namespace tb
