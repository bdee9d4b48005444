#pragma once
// The cube: while a finger turns it, it clicks, buzzes and pays a drag coin
// a second.
#include "platform/core/Component.h"

namespace tb {

class rubicCube : public Component {
public:
    void OnPointerDrag() override;
};

}  // namespace tb
