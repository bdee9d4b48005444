#pragma once
// The main menu's controller and the menu layer that stays on screen in the
// other scenes (coin labels, the play scene's home button, the pop-up panels).
// It comes with the main menu, survives scene loads, and is replaced by the
// newest one each time the main menu is loaded again.
//
// Button handlers act on the pressed button: the interface object the event
// system selected with the latest press.
//
// Sections: scene data; lifecycle; button feedback and panels; choosing the
// pot and the environment; leaving the menu; pop-ups and the interface flag.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class Material;
class Texture;

class UiManager : public Component {
public:
    static inline Ref<UiManager> Instance;

    // ---- Scene data ----
    std::vector<Ref<GameObject>> CoinTxt;             // the coin labels (a Text each)
    std::vector<Ref<GameObject>> tables;              // environments, by "bgindex"
    std::vector<std::shared_ptr<Texture>> potTextures;  // pot looks, by "potindex"
    std::shared_ptr<Material> poMat;                  // the menu pot's material
    Ref<GameObject> SelelctedPotImage;                // marks on the chosen pot and environment buttons
    Ref<GameObject> SelelctedEnviromentImage;
    Ref<GameObject> SelelctedToyImage;                // the gallery's highlight and picked entry (runtime)
    Ref<GameObject> SelelctedToybtn;
    Ref<GameObject> watchVideoPanelToErnMoney;        // earn-coins panel, opened when a purchase fails
    Ref<GameObject> NoVideoPanel;
    Ref<GameObject> loadingAdPanel;                   // countdown before the cauldron's interstitial
    Ref<GameObject> GallaryBtn, shopBtn, play, toypanel, homebtn;
    // The selection buttons of the pots and of the environments, in index
    // order: at start the chosen one shows its mark (child 0). May be empty.
    std::vector<Ref<GameObject>> potButtons;
    std::vector<Ref<GameObject>> environmentButtons;

    // The interface flag: a panel of the menu layer is open, so scenes behind
    // it ignore presses.
    bool isUi = false;

    // The play scene's end particles, shown on the way home. The play scene
    // publishes them when it starts; empty in every other scene.
    static inline Ref<GameObject> playEndParticles;

    // ---- Lifecycle ----
    // The newest controller wins: the old one's whole object goes at once.
    void Awake() override;
    // Screen kept awake, coin labels, chosen environment and pot, menu music,
    // "MainMenuStarted".
    void Start() override;
    void OnDestroy() override;

    // ---- Button feedback and panels ----
    // Press-down: down sound, tap, squash to 1.1 x 0.9 in 0.2 s.
    void clickOnBtn(GameObject* btn);
    // Release: up sound, tap, back to 1 x 1 in 0.2 s.
    void UnclickOnBtn(GameObject* btn);
    // Opens `panel` once the pressed button is back to size (0.2 s).
    void OpenPanel(GameObject* panel);
    // Closes `panel` once the pressed button is back to size (0.5 s).
    void ClosePanel(GameObject* panel);

    // ---- Choosing the pot and the environment ----
    // Stores `i` under "potindex" and puts pot look i on the pot. An index
    // the scene has no pot for is refused with a warning.
    void potSelection(int i);
    // Stores `i` under "bgindex" and shows environment i alone.
    void EnvirnomentSelection(int i);

    // ---- Leaving the menu ----
    // The cauldron (build index 3), after the button's 0.5 s tween.
    void PlayBtn();
    // The play scene (build index 4) with the toy picked in the gallery.
    void ToyplayBtn();
    // Buys the shop item on offer with the buy button.
    void buyBtn();
    // From the play scene back to the main menu through the loading screen.
    void HomeBtn();
    Routine goHome();

    // ---- Pop-ups and the interface flag ----
    void LoadAndShowInterstitial();
    // Opens the no-video pop-up afresh, even when it is open.
    void NovideoPopUp();
    void UIEnable();
    void UIDisable();
    // Every coin label shows the stored balance, on one line: a balance too
    // wide for its label is drawn smaller. Runs on every change of the
    // balance while this controller is the menu's.
    void UpdateText();

    // The interface object the latest press landed on, or null.
    static GameObject* PressedButton();

private:
    void ShowEnvironment(int i);
    void ShowPot(int i);
    static void ShowMark(Ref<GameObject>& mark, const std::vector<Ref<GameObject>>& buttons, int i);
    // Ends the shop's offer (its frame and the buy button go) and shows the
    // chosen pot's and environment's marks, which the offer hid.
    void ShowChosenMarks();
    // What choosing a pot or an environment shares: the pressed button (or
    // button i) gets the mark, the shop's offer mark goes, `key` stores i.
    void Choose(Ref<GameObject>& mark, const std::vector<Ref<GameObject>>& buttons, std::string_view key, int i,
                bool releaseButton);

    int coinListener_ = 0;             // on the coin balance, 0 for none
    std::vector<float> coinTextSizes_;  // each coin label's own font size
};

}  // namespace tb
