#pragma once
// The grown-up check before the game sends the player outside itself (the
// privacy policy, the terms, a store page): a children's game asks a grown-up
// first. A panel over everything asks them to hold its button for three
// seconds while a ring fills round it; only a hold that lasts the whole time
// lets the way out open. Letting go early empties the ring; the close button
// leaves without opening anything. Nothing behind the panel takes a press
// while it is up.
//
// The panel is made the first time it is asked for and then rides along
// from scene to scene, so every screen asks the same way, in the window and
// headless. Its objects, which scripts and checks find by name:
//   ParentGate        the dimmed panel over the screen (on while asking)
//   ParentGateCard    the card in its middle
//   ParentGateTitle   "Ask a grown-up"
//   ParentGateText    what to do
//   ParentGateRing    the ring that fills while the button is held
//   ParentGateHold    the button to hold
//   ParentGateClose   the close button
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class Image;
class Selectable;
class World;

class ParentGate : public Component {
public:
    static constexpr float kHoldSeconds = 3.f;

    static inline Ref<ParentGate> Instance;

    // ---- Scene data (set by the panel's builder) ----
    Ref<Selectable> holdButton;
    Ref<Image> ring;  // its fill shows how much of the hold is done

    // Asks a grown-up; `onPassed` runs once they have held the button for
    // kHoldSeconds, and never if the gate is closed first. Asking while the
    // gate is up puts the new request in place of the old one.
    static void Ask(std::function<void()> onPassed);
    // Asks, then opens the link through the application's link opener.
    static void OpenLink(std::string url);
    // Whether the gate is asking now.
    static bool IsOpen();

    // Leaves without passing: nothing opens.
    void Close();
    // Seconds the button has been held in the current press.
    float held() const { return held_; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static ParentGate* Build(World& world);
    void Show(std::function<void()> onPassed);
    void Hide();
    void ShowProgress() const;

    std::function<void()> onPassed_;
    float held_ = 0.f;
    int inputBlock_ = 0;
};

}  // namespace tb
