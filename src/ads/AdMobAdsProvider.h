#pragma once
// The working ad provider: banner, interstitial, rewarded and app-open ads
// over the ad network, on the facade's own surviving object. It reads the ad
// unit ids, placements and banner edge from the facade at each load, writes
// every network event to the log with a fixed text, and reloads ads after
// use. App-open ads show once at a cold start (while the splash is still up)
// and later whenever the game comes back to the front, but never right after
// one of the game's own full-screen ads.
//
// Sections: the provider interface; app-open ads and the gate; events.
#include <memory>
#include <optional>
#include <string>

#include "ads/IAdsProvider.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"

namespace tb {

class AdsManager;
class AppOpenAd;
class BannerView;
class InterstitialAd;
class RewardedAd;

class AdMobAdsProvider : public Component, public IAdsProvider {
public:
    AdMobAdsProvider();
    ~AdMobAdsProvider() override;

    // ---- The provider interface ----
    void Initialize() override;
    bool ShowBannerAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack, AdCallback onFailedCallBack) override;
    bool ShowInterstitialAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                            AdCallback onFailedCallBack) override;
    // The reward reaches the caller through onCompleteCallBack, at most once
    // per request; closing the ad early or a failed show grants nothing and
    // starts a new load, so the offer can be tried again.
    bool ShowRewardedAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                        AdCallback onFailedCallBack) override;
    void LoadBannerAD() override;
    void LoadInterstitialAD() override;
    void LoadRewardedAD() override;
    void LoadAppOpenAD() override;
    bool CheckRewardIsAvailable() override;
    bool CheckInterstitialIsAvailable() override;
    bool CheckBannerIsAvailable() override { return _isBannerLoaded; }
    void HideBanner() override;
    void ShowHideBanner() override;
    void DestroyBanner() override;
    std::string ToString() const override { return "AdMobAdsProvider"; }

    // ---- App-open ads and the gate ----
    // Shows a ready app-open ad if the gate is open; else asks for one.
    void ShowAppOpenAD();
    // Opens the gate again (unless only rewarded ads are placed) and
    // reloads the rewarded and interstitial ads. Runs by name after a delay.
    void EnableAppOpenCheck();
    static void ChangeAppOpenAppShowState(bool state) { _isAbleToShowAppOpenAd = state; }
    static AdRequest CreateAdRequest();
    void OnApplicationFocus(bool hasFocus) override;

    // Whether an app-open ad may be shown now: shut from the moment any
    // full-screen ad is shown until EnableAppOpenCheck runs.
    static inline bool _isAbleToShowAppOpenAd = true;
    bool showAppOpenOnFirstOpen() const { return _showAppOpenOnFirstOpen; }
    int appOpenTierIndex() const { return _appOpenTierIndex; }
    bool initialized() const { return _isInitialized; }

private:
    AdsManager* Facade() const;
    void Preload();
    void OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error);
    void OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error);
    void OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error);
    void AttachBannerHandlers(BannerView& banner);
    void AttachInterstitialHandlers(InterstitialAd& ad);
    void AttachRewardedHandlers(RewardedAd& ad);
    void AttachAppOpenHandlers(AppOpenAd& ad);

    AdCallback _onCompleteInterstitialAdCallBack, _onFailedInterstitialAdCallBack, _onSkippedInterstitialAdCallBack;
    std::shared_ptr<BannerView> _bannerView;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
    std::shared_ptr<AppOpenAd> _appOpenAd;
    bool _showAppOpenOnFirstOpen = false;
    int _appOpenTierIndex = 0;
    bool _isBannerLoaded = false;
    bool _isInitialized = false;
    // The ads of each kind on the screen now: a reload forgets such an ad but
    // never destroys it under the player.
    bool interstitialOnShow_ = false, rewardedOnShow_ = false;
    // Whether the rewarded ad on show has granted its reward.
    bool rewardGranted_ = false;
    // Answers of loads asked for by an earlier provider generation are
    // dropped (a reload replaces the answer still to come).
    int interstitialLoad_ = 0, rewardedLoad_ = 0, appOpenLoad_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tb
