#pragma once
// Keeps its object in front of the main camera, under the menu layer's coin
// counter, so that coins flying to it end on the counter.
#include "platform/core/Component.h"

namespace tb {

class CoinTarget : public Component {
public:
    float distance = 2.5f;  // in front of the camera
    void LateUpdate() override;
};

}  // namespace tb
