#pragma once
// A second provider kept for a mediation set-up that the game does not use:
// every operation logs the error "Not implemented." and answers false. The
// game never creates it.
#include "ads/IAdsProvider.h"

namespace tb {

class AdmobMediationAdsProvider : public IAdsProvider {
public:
    void Initialize() override;
    bool ShowBannerAd(AdCallback, AdCallback, AdCallback) override;
    bool ShowInterstitialAd(AdCallback, AdCallback, AdCallback) override;
    bool ShowRewardedAd(AdCallback, AdCallback, AdCallback) override;
    void LoadBannerAD() override;
    void LoadInterstitialAD() override;
    void LoadRewardedAD() override;
    void LoadAppOpenAD() override;
    bool CheckRewardIsAvailable() override;
    bool CheckInterstitialIsAvailable() override;
    bool CheckBannerIsAvailable() override;
    void HideBanner() override;
    void ShowHideBanner() override;
    void DestroyBanner() override;
    std::string ToString() const override { return "AdmobMediationAdsProvider"; }
};

}  // namespace tb
