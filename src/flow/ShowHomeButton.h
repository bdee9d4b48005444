#pragma once
// The play scene's start, as far as the way home goes: the menu layer's home
// button comes on 2 seconds in.
#include "platform/core/Component.h"

namespace tb {

class ShowHomeButton : public Component {
public:
    static constexpr float kDelay = 2;

    void Start() override;

private:
    Routine Show();
};

}  // namespace tb
