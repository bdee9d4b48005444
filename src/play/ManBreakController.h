#pragma once
// The breaking toy: a pressed part drops off; the break button drops every
// part still on and, when the toy was whole enough, brings them all back:
// 3.5 s after the break the parts go home in 1 s, and 3 s after that they
// can fall again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tb {

class ManBreakController : public Component {
public:
    static constexpr float kReassembleAfter = 3.5f;
    static constexpr float kReassembleTime = 1.f;
    static constexpr float kBreakableAfter = 3.f;  // after the parts are home
    static constexpr const char* kCanDrop = "CanDrop";

    // ---- Scene data ----
    std::vector<Ref<GameObject>> allobjects;
    std::vector<Vec3> allobjectsstartpos;
    std::vector<Quat> allobjectsstartrotation;

    // The parts' places, each list sized to the parts.
    void Start() override;
    // A part was pressed: it falls if it still can.
    void OnClickToDrop(GameObject* pressed);
    // The whole toy falls apart.
    void OnClickToExplore();
    Routine OnComplete();

    bool reassembling() const { return reassembling_; }

private:
    bool reassembling_ = false;
};

// On a part or on the break button: hands its press to the controller.
class ManBreakPress : public Component {
public:
    Ref<ManBreakController> controller;
    bool wholeToy = false;  // the break button
    void OnPointerDown() override;
};

}  // namespace tb
