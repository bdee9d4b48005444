/*
 * Copies this component's enabled state into the controller's flag, when a controller exists.
 */
#include "menus/UiCheck.h"

#include "menus/UiManager.h"

namespace tb {

void UiCheck::OnEnable() {
    if (UiManager* ui = UiManager::Instance.Get()) ui->isUi = true;
}

void UiCheck::OnDisable() {
    if (UiManager* ui = UiManager::Instance.Get()) ui->isUi = false;
}

}  // namespace tb
