#pragma once
// Button: runs its press listeners when a press and its release both land
// on it while it is interactable. Listeners are added at run time, often by
// scene data that binds a handler with an argument:
//   button.onClick.AddListener([] { UiManager::Instance->OpenPanel(panel); });
#include "platform/ui/Selectable.h"

namespace tb {

class Button : public Selectable {
public:
    UiEvent<> onClick;

protected:
    void OnRelease(bool onSelf) override;
};

}  // namespace tb
