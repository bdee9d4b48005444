#pragma once
// FingerDrag: while its object's FingerGrab is held, the object follows the
// finger across a plane through the object: it moves by as much as the
// point under the finger moves on that plane, so it never jumps at a new
// press, and only within the plane, so a tween along the plane's normal
// (a push towards the toy, say) runs alongside. The plane faces the camera
// unless a normal is set. With `snap` a hold starts with the object put
// right under the finger. Limits keep the object inside a world box. In
// turn mode the finger turns the object about its middle instead.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class FingerDrag : public Component {
public:
    struct Box {
        Vec3 min{0.f}, max{0.f};
    };

    // ---- Settings ----
    bool snap = false;
    std::optional<Vec3> planeNormal;  // world space; facing the camera when unset
    std::optional<Box> limits;
    bool turn = false;
    float degreesPerPixel = 0.4f;  // turn mode

    void Update() override;

private:
    uint64_t hold_ = 0;  // the hold being followed
};

}  // namespace tb
