#pragma once
// WorldAnchor: keeps an interface rectangle over a point of the 3D scene. In
// every frame's late update, after tweens have moved the camera, the
// rectangle's middle goes to the screen point of `target` as the main camera
// sees it, so drawing and presses (and taps by name) land where the target
// shows. While the target is behind the camera the rectangle's graphics are
// off: nothing of it is drawn and it takes no presses (all of them come
// back on when the target is in front again).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class WorldAnchor final : public Component {
public:
    Ref<GameObject> target;

    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }

    // Whether the target was in front of the camera at the last placement.
    bool inFront() const { return inFront_; }

    // Places the rectangle now (also done every late update).
    void Follow();

private:
    void ShowGraphics(bool on);
    bool inFront_ = true;
};

}  // namespace tb
