#pragma once
// On a pop-up panel: raises the menu controller's interface flag `isUi` while
// the panel is open, so scenes behind it ignore presses meant for the panel.
#include "platform/core/Component.h"

namespace tb {

class UiCheck : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tb
