#pragma once
// Selectable: an interface object a press can land on (a button, a slider).
// The latest press that lands on one makes it the selected object of the
// event system. Its tint colours it and everything below it: normal, pressed
// while a press is held over it, dimmed while it is not interactable.
//
// A selectable that is not interactable does nothing: a press on it runs no
// hooks and no listeners (and clears the selection), but still stops the
// press from reaching what lies behind it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/ui/UiEvent.h"

namespace tb {

class EventSystem;
class GameObject;

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;
    // A press lands on it (press-down feedback: scene data binds `clickOnBtn`).
    UiEvent<> onPointerDown;
    // The press that landed on it is released, wherever the pointer is then
    // (release feedback: `UnclickOnBtn`).
    UiEvent<> onPointerUp;

    // Interactable, and its object on.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Whether a press that landed on it is held now.
    bool isPressed() const { return pressed_; }
    // The colour that multiplies it and everything below it now.
    Color CurrentTint() const;

    void OnDisable() override;

protected:
    friend class EventSystem;
    // A press landed on it at `screenPoint`, on the graphic of `hit`.
    virtual void OnPress(Vec2 screenPoint, GameObject& hit) { (void)screenPoint, (void)hit; }
    // The held press is at `screenPoint` this frame.
    virtual void OnDrag(Vec2 screenPoint) { (void)screenPoint; }
    // The press is released; `onSelf` when the release lands on it too.
    virtual void OnRelease(bool onSelf) { (void)onSelf; }

private:
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace tb
