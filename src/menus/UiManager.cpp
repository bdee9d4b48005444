/*
 * Runs the main menu and keeps one controller across scene loads: a newly woken one destroys its
 * predecessor, registers its object as the menu layer and listens for coin changes, then Start
 * restores the stored environment and pot. The panel and play handlers give sound and vibration,
 * tween the pressed button back to size and act when that tween completes, or at once when no
 * button is selected. A choice of pot or environment passes a range check, then moves the mark,
 * stores the index and swaps the look. The shop's offer is read from ShopManager; buying or
 * closing a panel ends it and brings the marks back.
 */
#include "menus/UiManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "analytics/FirebaseAnalyticsManager.h"
#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "flow/GoHome.h"
#include "flow/MenuLayer.h"
#include "menus/MenuParts.h"
#include "menus/ShopItemController.h"
#include "menus/ShopManager.h"
#include "menus/StoredIndex.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Tweens.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/CoinBalance.h"
#include "state/PrefKeys.h"
#include "state/SceneList.h"

namespace tb {
namespace {

constexpr float kButtonTween = 0.2f;
constexpr float kCloseTween = 0.5f;
constexpr float kPlayTween = 0.5f;

// Takes a pointer to member so the clip is read from whichever sound manager is alive at the call;
// without one the call is silent.
void PlayClip(ClipRef SoundManagerPernix_9::*slot) {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->*slot);
}

// Puts `text` on the label on one line within its width: a text too wide at
// the label's own size (a balance of millions in a pill made for hundreds) is
// drawn smaller instead of breaking over lines out of its pill.
void ShowOnOneLine(Text& label, const std::string& text, float size) {
    label.text = text;
    // Starts again from the given size on each call, so a label shrunk for a large balance grows
    // back when the balance falls.
    label.fontSize = size;
    const RectTransform* rt = label.rectTransform();
    if (!rt) return;
    const float width = rt->rect().width;
    const bool wrap = label.wrap;
    // With wrapping on, the preferred width could already be that of broken lines; it is off while
    // measuring and put back afterwards.
    label.wrap = false;
    // Glyphs grow about in step with the size; a few rounds settle hinting.
    for (int round = 0; round < 4; ++round) {
        const float needed = label.PreferredSize().x;
        if (needed <= width || needed <= 0) break;
        // Scales by the ratio with 2% to spare: a width of 100 and a need of 150 give about 0.65,
        // so size 30 becomes about 19.6. The floor of 0.25 limits one round's cut, so a very
        // narrow or zero width cannot bring the size to zero in a single step.
        label.fontSize *= std::max(0.25f, width / needed * 0.98f);
    }
    label.wrap = wrap;
}

// Tweens the x and y scale together and hands back the y tween.
TweenHandle ScaleTo(GameObject& object, float x, float y, float seconds) {
    // Both tweens last equally long, so a caller can hang its completion step on the y tween
    // alone.
    Tweens::ScaleX(object.transform(), x, seconds);
    return Tweens::ScaleY(object.transform(), y, seconds);
}

}  // namespace

// ---- Lifecycle ----

void UiManager::Awake() {
    if (UiManager* old = Instance.Get(); old && old != this) {
        // At once rather than at the end of the frame: the old layer's panels
        // must be gone before this menu's own single instances wake.
        DestroyImmediate(old->gameObject());
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
    // Set after the old controller is destroyed, because its OnDestroy resets these two while they
    // still name its own object.
    MenuLayer::current = gameObject();
    MenuLayer::homeButton = homebtn;
    Ref<UiManager> self = this;
    // The listener holds a Ref and tests it, so a notice arriving after the controller is gone
    // does nothing. The balance passed in is ignored, since UpdateText reads the store itself.
    coinListener_ = CoinBalance::AddListener([self](int) {
        if (self) self->UpdateText();
    });
}

void UiManager::Start() {
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    UpdateText();
    // StoredIndex falls back to 0, which is no valid index in an empty list, so the empty case has
    // to be skipped here.
    if (!tables.empty()) {
        const int bg = StoredIndex(PrefKeys::kBgIndex, int(tables.size()));
        ShowEnvironment(bg);
        ShowMark(SelelctedEnviromentImage, environmentButtons, bg);
    }
    if (!potTextures.empty()) {
        const int pot = StoredIndex(PrefKeys::kPotIndex, int(potTextures.size()));
        ShowPot(pot);
        ShowMark(SelelctedPotImage, potButtons, pot);
    }
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlayMusicEfxBGInLoop(sound->BG1);
    FirebaseAnalyticsManager::TriggerFirebaseEvent("MainMenuStarted");
}

void UiManager::OnDestroy() {
    CoinBalance::RemoveListener(coinListener_);
    coinListener_ = 0;
    // Compared first, so a controller destroyed after a newer one has registered leaves the newer
    // layer in place.
    if (MenuLayer::current.Get() == &gameObject()) {
        MenuLayer::current.Reset();
        MenuLayer::homeButton.Reset();
    }
}

// ---- Button feedback and panels ----

void UiManager::clickOnBtn(GameObject* btn) {
    PlayClip(&SoundManagerPernix_9::pointerDownSound);
    vibratoins::Vibrate();
    if (btn) ScaleTo(*btn, 1.1f, 0.9f, kButtonTween);
}

void UiManager::UnclickOnBtn(GameObject* btn) {
    PlayClip(&SoundManagerPernix_9::pointerUpSound);
    vibratoins::Vibrate();
    if (btn) ScaleTo(*btn, 1.f, 1.f, kButtonTween);
}

void UiManager::OpenPanel(GameObject* panel) {
    PlayClip(&SoundManagerPernix_9::pointerUpSound);
    vibratoins::Vibrate();
    // The panel is held as a Ref because the callback runs after the tween, when a raw pointer
    // might no longer be valid.
    Ref<GameObject> target = panel;
    GameObject* pressed = PressedButton();
    if (!pressed) {
        MenuParts::SetActive(target, true);
        return;
    }
    ScaleTo(*pressed, 1.f, 1.f, kButtonTween).OnComplete([target] { MenuParts::SetActive(target, true); });
}

void UiManager::ClosePanel(GameObject* panel) {
    PlayClip(&SoundManagerPernix_9::pointerUpSound);
    vibratoins::Vibrate();
    // The shop's offer ends at the press, before the closing tween has run.
    ShowChosenMarks();
    Ref<GameObject> target = panel;
    GameObject* pressed = PressedButton();
    if (!pressed) {
        MenuParts::SetActive(target, false);
        return;
    }
    ScaleTo(*pressed, 1.f, 1.f, kCloseTween).OnComplete([target] { MenuParts::SetActive(target, false); });
}

// ---- Choosing the pot and the environment ----

void UiManager::potSelection(int i) {
    // Refused before anything is stored or drawn, because ShowPot indexes the list unchecked.
    if (i < 0 || i >= int(potTextures.size())) {
        Log::Warning("The menu has no pot " + std::to_string(i));
        return;
    }
    PlayClip(&SoundManagerPernix_9::clickSound);
    vibratoins::Vibrate();
    // The click sound and vibration were given above, so the release feedback is left out;
    // EnvirnomentSelection gets its feedback from that release instead.
    Choose(SelelctedPotImage, potButtons, PrefKeys::kPotIndex, i, /*releaseButton=*/false);
    ShowPot(i);
}

void UiManager::EnvirnomentSelection(int i) {
    if (i < 0 || i >= int(tables.size())) {
        Log::Warning("The menu has no environment " + std::to_string(i));
        return;
    }
    Choose(SelelctedEnviromentImage, environmentButtons, PrefKeys::kBgIndex, i, /*releaseButton=*/true);
    ShowEnvironment(i);
}

void UiManager::Choose(Ref<GameObject>& mark, const std::vector<Ref<GameObject>>& buttons, std::string_view key,
                       int i, bool releaseButton) {
    // Hidden before the new mark is shown: when the chosen button is pressed again both are the
    // same object, and the reverse order would leave it hidden.
    MenuParts::SetActive(mark, false);
    GameObject* pressed = PressedButton();
    if (!pressed && i < int(buttons.size())) pressed = buttons[size_t(i)].Get();
    if (releaseButton) UnclickOnBtn(pressed);
    if (GameObject* chosen = MenuParts::Child(pressed, 0)) {
        chosen->SetActive(true);
        // `mark` refers to the controller's own field, so ShowChosenMarks later brings back this
        // new mark.
        mark = chosen;
    }
    if (ShopManager* shop = ShopManager::Instance.Get())
        MenuParts::SetActive(MenuParts::Child(shop->LockSelelctedBtn.Get(), 1), false);
    PlayerPrefs::SetInt(key, i);
}

void UiManager::ShowEnvironment(int i) {
    for (const Ref<GameObject>& table : tables) MenuParts::SetActive(table, false);
    // Unchecked: `i` must already lie within `tables`, as StoredIndex or the check in
    // EnvirnomentSelection ensures. Showing it last leaves it the one table switched on.
    MenuParts::SetActive(tables[size_t(i)], true);
}

void UiManager::ShowPot(int i) {
    if (poMat) poMat->SetMainTexture(potTextures[size_t(i)]);
}

// The start-up counterpart of Choose: no press, no sound and nothing stored. Without a button or a
// child 0 for `i`, the mark set in the scene stays as it is.
void UiManager::ShowMark(Ref<GameObject>& mark, const std::vector<Ref<GameObject>>& buttons, int i) {
    if (i >= int(buttons.size())) return;
    GameObject* chosen = MenuParts::Child(buttons[size_t(i)].Get(), 0);
    if (!chosen) return;
    MenuParts::SetActive(mark, false);
    chosen->SetActive(true);
    mark = chosen;
}

// ---- Leaving the menu ----

void UiManager::PlayBtn() {
    PlayClip(&SoundManagerPernix_9::pointerUpSound);
    vibratoins::Vibrate();
    GameObject* pressed = PressedButton();
    if (!pressed) pressed = play.Get();
    Ref<GameObject> button = pressed;
    auto start = [this, button] {
        SceneManager::LoadScene(Scenes::Brewlorn.buildIndex);
        // The menu layer survives the scene load, so these buttons would stay on screen over the
        // next scene if they were not hidden.
        MenuParts::SetActive(button, false);
        MenuParts::SetActive(GallaryBtn, false);
        MenuParts::SetActive(shopBtn, false);
    };
    if (!pressed) {
        start();
        return;
    }
    // The callback uses `this` as a raw pointer, so the tween is given this controller as its
    // owner.
    ScaleTo(*pressed, 1.f, 1.f, kPlayTween).SetOwner(*this).OnComplete(start);
}

void UiManager::ToyplayBtn() {
    PlayClip(&SoundManagerPernix_9::clickSound);
    vibratoins::Vibrate();
    MenuParts::SetActive(toypanel, false);
    MenuParts::SetActive(play, false);
    MenuParts::SetActive(GallaryBtn, false);
    MenuParts::SetActive(shopBtn, false);
    SceneManager::LoadScene(Scenes::Toys.buildIndex);
}

void UiManager::buyBtn() {
    ShopManager* shop = ShopManager::Instance.Get();
    GameObject* pressed = PressedButton();
    // With nothing selected, the shop's own buy button stands in, so it still gets the release
    // feedback and is hidden.
    if (!pressed && shop) pressed = shop->BuyBtn.Get();
    UnclickOnBtn(pressed);
    MenuParts::SetActive(pressed, false);
    if (!shop) return;
    if (GameObject* offered = shop->LockSelelctedBtn.Get())
        if (auto* item = offered->GetComponent<ShopItemController>()) item->purchase();
    // Bought or not, the offer is over: the child sees again what is chosen.
    ShowChosenMarks();
}

void UiManager::ShowChosenMarks() {
    if (ShopManager* shop = ShopManager::Instance.Get()) {
        MenuParts::SetActive(shop->LockSelelctedImage, false);
        MenuParts::SetActive(shop->BuyBtn, false);
    }
    MenuParts::SetActive(SelelctedPotImage, true);
    MenuParts::SetActive(SelelctedEnviromentImage, true);
}

void UiManager::HomeBtn() {
    vibratoins::Vibrate();
    StartRoutine(goHome());
}

// A coroutine: the particles and the sound start at once, and the change of scene waits two
// seconds so they can be seen and heard.
Routine UiManager::goHome() {
    MenuParts::SetActive(playEndParticles, true);
    PlayClip(&SoundManagerPernix_9::sparkle);
    co_await Seconds(2);
    GoHomeThroughLoading();
}

// ---- Pop-ups and the interface flag ----

void UiManager::LoadAndShowInterstitial() { MenuParts::SetActive(loadingAdPanel, true); }

void UiManager::NovideoPopUp() {
    // Switching off first makes an already open pop-up go through being enabled again; activating
    // an active object would change nothing.
    MenuParts::SetActive(NoVideoPanel, false);
    MenuParts::SetActive(NoVideoPanel, true);
}

void UiManager::UIEnable() { isUi = true; }

void UiManager::UIDisable() { isUi = false; }

void UiManager::UpdateText() {
    const int balance = PlayerPrefs::GetInt(PrefKeys::kCoin);
    const std::string coins = std::to_string(balance);
    // One line per new figure on the labels: what the child has seen is what
    // a restart after a kill must still hold (the labels read the store, so
    // a figure shown is a figure kept).
    static std::optional<int> lastShown;
    // `lastShown` is static, so it outlives a replaced controller and the same balance is not
    // logged again after a menu reload. It starts empty, so a first balance of 0 is logged too.
    if (!CoinTxt.empty() && lastShown != balance) {
        lastShown = balance;
        Log::Info("Coins shown: " + coins);
    }
    // Sizes are matched to labels by position, so a label without a Text still takes a slot, with
    // size 0. Later calls reuse the recorded size: a label made at 40 and shrunk to 26 starts from
    // 40 again.
    for (std::size_t i = 0; i < CoinTxt.size(); ++i) {
        GameObject* o = CoinTxt[i].Get();
        Text* text = o ? o->GetComponentInChildren<Text>(true) : nullptr;
        // The size the scene gave the label, taken before any balance shrank it.
        if (coinTextSizes_.size() <= i) coinTextSizes_.push_back(text ? text->fontSize : 0.f);
        if (text) ShowOnOneLine(*text, coins, coinTextSizes_[i]);
    }
}

GameObject* UiManager::PressedButton() {
    EventSystem* events = EventSystem::current();
    // Null without an event system or a selection, so callers need a fallback or a null check.
    return events ? events->currentSelectedGameObject() : nullptr;
}

}  // namespace tb
