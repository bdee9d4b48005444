#pragma once
// EventSystem: the interface's turn in the frame. Before the scene sees the
// pointer it lays out every canvas that is on and handles the primary
// pointer: a press sets (or clears) the selected object, runs the pressed
// selectable's pointer-down hooks, and a release runs its pointer-up hooks
// and, when it lands on the same button, the button's press listeners. At
// draw time it queues every canvas on the renderer's overlay.
//
// Add it to the world before the physics pointer system, which asks
// PressTakenThisFrame() so that a press on the interface never reaches a
// collider behind it.
//
// Sections: selection; the pointer; blocking input; drawing.
#include <functional>
#include <optional>
#include <vector>

#include <glm/mat3x3.hpp>

#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/render/Color.h"

namespace tb {

class Graphic;
class Overlay2D;
class RectTransform;
class RenderSystem;
class ScrollRect;
class Selectable;

class EventSystem final : public EngineSystem {
public:
    explicit EventSystem(World& world);
    ~EventSystem() override;

    // The event system of the current world, or null.
    static EventSystem* current();

    // ---- Selection ----
    // The selectable (button, slider) the latest press landed on; null once
    // a later press lands on no selectable, or when it is destroyed.
    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Selects an object from code (null: nothing is selected).
    void SetSelectedGameObject(GameObject* object) { selected_ = object; }

    // ---- The pointer ----
    // Whether the primary pointer is over a raycast-target graphic of a
    // canvas that is on (always while input is blocked).
    bool IsPointerOverGameObject() const;
    // The same for any screen point (a touch, say).
    bool IsPointerOverGameObject(Vec2 screenPoint) const;
    // Whether this frame's press of the primary pointer landed on the
    // interface (or input is blocked): the scene must not act on it.
    bool PressTakenThisFrame() const;
    // The object of the topmost raycast-target graphic under a screen point,
    // or null.
    GameObject* RaycastTopmost(Vec2 screenPoint) const;
    // The middle of an interface object's rectangle in screen pixels (for
    // tapping it by name); none when it has no RectTransform, is not on,
    // lies under no canvas that is on, or is clipped away by a mask above it
    // (an entry scrolled out of its list).
    static std::optional<Vec2> ScreenCenterOf(const GameObject& object);

    // ---- Blocking input ----
    // While a block is in force only presses on `overlay` and its children
    // reach anything (null: no press reaches anything); every press counts
    // as taken, so the scene sees none. A block on an object is in force
    // only while that object is on, and ends when it is destroyed. The
    // newest block in force decides. Returns the block's number.
    int BlockInput(GameObject* overlay = nullptr);
    void UnblockInput(int block);
    // Whether a block is in force now: code that reads touches itself (the
    // squeeze toys) should leave them alone then.
    bool IsInputBlocked() const;

    // ---- Drawing ----
    // Queues every canvas that is on, in draw order, on `overlay`.
    void Draw(Overlay2D& overlay) const;
    // Draws on this render system's overlay every frame from now on, until
    // this event system goes away. The game calls it once after making both.
    // The layout is made for Screen::Width() x Height(), which must be the
    // renderer's frame size.
    void AttachRenderer(RenderSystem& renderer);

    // The pointer pass: hooks and listeners run here, before any Update.
    void OnPointerEvents(World& world) override;

private:
    // One graphic in draw order, as the layout pass placed it.
    struct Entry {
        Graphic* graphic;
        Rect rect;               // in the graphic's own space
        glm::mat3 toScreen;      // its own space to screen pixels
        Color tint;
        std::optional<Rect> clip;
        float pixelsPerUnit;
        bool reachable;  // not shut out by an input block
    };
    struct Block {
        int id;
        Ref<GameObject> overlay;
        bool onObject;
    };
    // Lays out every canvas and lists its graphics, into entries_.
    void Collect() const;
    // What the pass carries from an object down to its children.
    struct Above {
        std::optional<Rect> rect;  // the parent's own rectangle, when it has one
        Mat4 toWorld{1.f};         // the parent's local-to-world matrix
        Color tint = Color::White();
        std::optional<Rect> clip;
        float pixelsPerUnit = 1.f;
        bool reachable = true;
    };
    void Visit(GameObject& object, const Above& above, const Block* block) const;
    const Block* ActiveBlock() const;
    // Lays out afresh and finds the topmost raycast target under the point.
    Graphic* Raycast(Vec2 screenPoint) const;
    // The same in the graphics listed by the last Collect().
    Graphic* HitInCollected(Vec2 screenPoint) const;
    Selectable* SelectableAbove(GameObject* hit) const;

    // The scroll view the held press began in, if any, and where the press
    // was; once it moves past the threshold it scrolls and clicks nothing.
    void FollowScroll(Vec2 at, bool released);
    Ref<ScrollRect> scroll_;
    Vec2 scrollFrom_{0.f};
    bool scrolling_ = false;

    World* world_;
    Ref<GameObject> selected_;
    Ref<Selectable> pressed_;
    bool pressTaken_ = false;
    int pointerFrame_ = -1;  // the frame whose pointer was handled
    std::vector<Block> blocks_;
    int lastBlockId_ = 0;
    std::function<void()> detachRenderer_;
    mutable std::vector<Entry> entries_;
};

}  // namespace tb
