#pragma once
// Moves a scene on by itself: 2 seconds after it starts it loads the loading
// screen, unless it is disabled first.
#include "platform/core/Component.h"

namespace tb {

class MoveToNext : public Component {
public:
    void Start() override;
    void OnDisable() override;

private:
    Routine LoadNext();
};

}  // namespace tb
