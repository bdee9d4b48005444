/*
 * Switches the shop between its tabs. The index picks the panel, while the highlight comes from
 * the button just pressed, so the two are found independently. The index is checked before
 * anything changes, so a refused tab leaves the panels, the highlight and the offer as they were.
 */
#include "menus/ShopManager.h"

#include <string>

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "menus/MenuParts.h"
#include "menus/UiManager.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"

namespace tb {

void ShopManager::Awake() { KeepFirstInstance(Instance, *this); }

void ShopManager::OpenIngridients(int i) {
    if (i < 0 || i >= int(ingridientsPanels.size())) {
        Log::Warning("The shop has no tab " + std::to_string(i));
        return;
    }
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->clickSound);
    vibratoins::Vibrate();
    MenuParts::SetActive(BuyBtn, false);
    MenuParts::SetActive(SelelctedImage, false);
    if (UiManager* ui = UiManager::Instance.Get()) {
        MenuParts::SetActive(ui->SelelctedEnviromentImage, true);
        MenuParts::SetActive(ui->SelelctedPotImage, true);
    }
    if (GameObject* highlight = MenuParts::Child(UiManager::PressedButton(), 0)) {
        highlight->SetActive(true);
        SelelctedImage = highlight;
    }
    // Hiding the whole list first means the code need not know which panel was open; the chosen
    // one comes back on the next line.
    for (const Ref<GameObject>& panel : ingridientsPanels) MenuParts::SetActive(panel, false);
    MenuParts::SetActive(ingridientsPanels[size_t(i)], true);
    vibratoins::Vibrate();
    if (vibratoins* haptics = vibratoins::Instance.Get()) haptics->clickSound();
    MenuParts::SetActive(LockSelelctedImage, false);
}

}  // namespace tb
