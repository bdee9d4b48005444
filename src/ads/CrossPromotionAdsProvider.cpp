/*
 * Passes the facade's requests on to the CrossPromotionManager, which holds the pictures, the
 * banner rotation and the callbacks. The manager is looked up again for each call, so nothing here
 * has to be reset when it goes away; without one, requests do nothing or answer false, except the
 * banner request, which answers true.
 */
#include "ads/CrossPromotionAdsProvider.h"

#include "ads/CrossPromotionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tb {

CrossPromotionManager* CrossPromotionAdsProvider::Manager() const {
    // The manager on this object goes first, since it is the one StartCrossPromotion has given its
    // link and account name.
    if (auto* here = gameObject().GetComponent<CrossPromotionManager>()) return here;
    return CrossPromotionManager::Instance.Get();
}

void CrossPromotionAdsProvider::Initialize() {
    CrossPromotionManager* manager = Manager();
    if (!manager) {
        Log::Error("CrossPromotion: Exception : no CrossPromotionManager to start");
        return;
    }
    manager->Initialize([this] {
        // The manager calls this as soon as its loading has been set going, so the flag does not
        // mean that a picture is ready.
        _isInitialized = true;
        Log::Info("CrossPromotion Initialized...");
    });
}

bool CrossPromotionAdsProvider::ShowBannerAd(AdCallback, AdCallback, AdCallback) {
    Log::Info("Banner");
    if (CrossPromotionManager* manager = Manager()) manager->ShowCrossPromotionBannerAD();
    return true;
}

bool CrossPromotionAdsProvider::ShowInterstitial(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                                 AdCallback onFailedCallBack) {
    CrossPromotionManager* manager = Manager();
    // Asked first, so an early request ends here without handing over its callbacks, which then go
    // uncalled.
    if (!manager || !manager->HasInterstitialToShow()) return false;
    return manager->ShowCrossPromotionInterstitialAD(std::move(onCompleteCallBack), std::move(onSkippedCallBack),
                                                     std::move(onFailedCallBack));
}

bool CrossPromotionAdsProvider::ShowInterstitialAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                                   AdCallback onFailedCallBack) {
    return ShowInterstitial(std::move(onCompleteCallBack), std::move(onSkippedCallBack), std::move(onFailedCallBack));
}

bool CrossPromotionAdsProvider::CheckInterstitialIsAvailable() {
    CrossPromotionManager* manager = Manager();
    return manager && manager->HasInterstitialToShow();
}

void CrossPromotionAdsProvider::HideBanner() {
    if (CrossPromotionManager* manager = Manager()) manager->HideCrossPromotionBanner();
}

void CrossPromotionAdsProvider::ShowHideBanner() {
    if (CrossPromotionManager* manager = Manager()) manager->ShowCrossPromotionBannerAD();
}

// The banner object belongs to the manager's canvas and is only hidden, so ShowHideBanner can
// bring it back.
void CrossPromotionAdsProvider::DestroyBanner() { HideBanner(); }

}  // namespace tb
