#pragma once
// The house ads behind the provider interface: the facade's requests go to
// the CrossPromotionManager on the same object. Only full-screen pictures and
// the banner exist; rewarded ads never do.
#include <string>

#include "ads/IAdsProvider.h"
#include "platform/core/Component.h"

namespace tb {

class CrossPromotionManager;

class CrossPromotionAdsProvider : public Component, public IAdsProvider {
public:
    void Initialize() override;
    bool IsAdProviderInitialized() const { return _isInitialized; }
    bool ShowBannerAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack, AdCallback onFailedCallBack) override;
    // True when a picture went up; a kind that is not ready or holds no
    // picture shows nothing and answers false.
    bool ShowInterstitial(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack, AdCallback onFailedCallBack);
    // What the facade calls: the same as ShowInterstitial.
    bool ShowInterstitialAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                            AdCallback onFailedCallBack) override;
    bool ShowRewardedAd(AdCallback, AdCallback, AdCallback) override { return false; }
    void LoadBannerAD() override {}
    void LoadInterstitialAD() override {}
    void LoadRewardedAD() override {}
    void LoadAppOpenAD() override {}
    bool CheckRewardIsAvailable() override { return false; }
    bool CheckInterstitialIsAvailable() override;
    bool CheckBannerIsAvailable() override { return false; }
    void HideBanner() override;
    // Shows the banner again.
    void ShowHideBanner() override;
    void DestroyBanner() override;
    std::string ToString() const override { return "CrossPromotionAdsProvider"; }

private:
    CrossPromotionManager* Manager() const;
    bool _isInitialized = false;
};

}  // namespace tb
