#pragma once
// Drives a vertex drawer with the primary pointer: while the pointer holds
// on the object's collider, every frame queues a marker where its ray meets
// the surface, facing out along the surface normal.
#include "platform/core/Component.h"
#include "softbody/toys/VertexDrawer.h"

namespace tb {

class MarkerPressDriver : public Component {
public:
    VertexDrawer* drawer = nullptr;  // on the same object unless set

    void Awake() override;
    void Update() override;

private:
    bool holding_ = false;
};

}  // namespace tb
