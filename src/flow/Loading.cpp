/*
 * Runs one float tween from Start: each update copies its value to the bar's image, and its
 * completion loads the next scene. The sound manager supplies that scene's name and the Noads
 * flag; without it the bar still fills, asks for no ad and leads to the main menu.
 */
#include "flow/Loading.h"

#include "ads/AdsManager.h"
#include "audio/SoundManagerPernix_9.h"
#include "flow/MenuLayer.h"
#include "platform/core/Log.h"
#include "platform/core/Tweens.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "state/SceneList.h"

namespace tb {

void Loading::Start() {
    Fill();
    if (auto* sound = SoundManagerPernix_9::instance.Get()) {
        sound->StopPlayingEfxBGMusicWithVolume();
        sound->StopPlayingEfxBG2MusicWithVolume();
        sound->PlayMusicEfxBGInLoop(sound->BG3);
        // The loading tune plays at full volume; the other scenes' music at 0.1.
        if (sound->efxBackgrondSource) sound->efxBackgrondSource->SetVolume(1);
    }
}

void Loading::OnEnable() {
    if (GameObject* menu = MenuLayer::current.Get()) menu->SetActive(false);
}

void Loading::OnDisable() {
    if (GameObject* menu = MenuLayer::current.Get()) menu->SetActive(true);
}

void Loading::Fill() {
    Image* image = fillImage ? fillImage->GetComponent<Image>() : nullptr;
    // The tween starts from the image's present fill: a bar at 0.4 spends all blendInSpeed seconds
    // on the remaining 0.6.
    FillValue = image ? image->fillAmount() : 0.f;
    Tweens::Float([this] { return FillValue; }, [this](float v) { FillValue = v; }, blendInComValue, blendInSpeed,
                  *this)
        .SetEase(Ease::Linear)
        .OnUpdate([this] { OnFillUpdate(); })
        .OnComplete([this] { OnFillComplete(); });
}

void Loading::OnFillUpdate() {
    if (Image* image = fillImage ? fillImage->GetComponent<Image>() : nullptr) image->SetFillAmount(FillValue);
    auto* sound = SoundManagerPernix_9::instance.Get();
    // Updates can step over exactly 0.5, hence a threshold, with the flag stopping later updates
    // from asking again.
    if (FillValue >= 0.5f && !oneTimeAdShow && sound && !sound->Noads) {
        // The bar keeps filling while the ad shows; it never waits for it.
        if (auto* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
        Log::Info("ADS");
        oneTimeAdShow = true;
    }
}

void Loading::OnFillComplete() {
    auto* sound = SoundManagerPernix_9::instance.Get();
    // Cleared only once the bar is full, so Noads holds for this whole pass and the next may ask.
    if (sound) sound->Noads = false;
    SceneManager::LoadScene(sound ? std::string_view(sound->SceneName) : Scenes::MainMenu.name);
}

}  // namespace tb
