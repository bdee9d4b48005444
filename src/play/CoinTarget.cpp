/*
 * Each LateUpdate projects the screen centre of the first coin label into the world at `distance`
 * from the camera; without a camera, menu layer or label position the object stays where it was.
 */
#include "play/CoinTarget.h"

#include "menus/UiManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace tb {

void CoinTarget::LateUpdate() {
    Camera* camera = Camera::main();
    UiManager* ui = UiManager::Instance.Get();
    if (!camera || !ui || ui->CoinTxt.empty()) return;
    GameObject* label = ui->CoinTxt.front().Get();
    if (!label) return;
    if (auto at = EventSystem::ScreenCenterOf(*label))
        transform().SetPosition(camera->ScreenToWorldPoint(Vec3(at->x, at->y, distance)));
}

}  // namespace tb
