#pragma once
// ManipulatorMouseControl: a press of the primary pointer on a rendered
// collider makes a manipulator with an anchor ("MouseAnchor") and a handle
// ("MouseHandle") at the hit point; dragging moves the handle on world x and
// y, 100 pixels to a unit; the release destroys all three.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "softbody/toys/Manipulator.h"

namespace tb {

class ManipulatorMouseControl : public Component {
public:
    static constexpr float kRayLength = 100.f;
    static constexpr float kUnitsPerPixel = 0.01f;

    Ref<tb::Camera> Camera;  // the camera on its own object unless set
    float Radius = 1;
    float Hardness = 0.1f;
    Ref<Manipulator> _manipulator;
    Ref<GameObject> _manipulatorAnchor;
    Ref<GameObject> _manipulatorHandle;
    Vec3 _prevMousePosition{0.f};
    bool _dragging = false;

    void Awake() override;
    void Update() override;
    // A drag cannot outlive the control: its objects would be left behind.
    void OnDisable() override;

private:
    void StartDrag();
    void EndDrag();
};

}  // namespace tb
