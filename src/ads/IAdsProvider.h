#pragma once
// An ad provider behind the ads facade. Every show takes three callbacks (on
// complete, on skipped, on failed), each given one text.
#include <functional>
#include <string>

namespace tb {

using AdCallback = std::function<void(const std::string&)>;

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual void Initialize() = 0;
    // Each show answers whether the ad was shown now.
    virtual bool ShowBannerAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack, AdCallback onFailedCallBack) = 0;
    virtual bool ShowInterstitialAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                    AdCallback onFailedCallBack) = 0;
    virtual bool ShowRewardedAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                AdCallback onFailedCallBack) = 0;
    virtual void LoadBannerAD() = 0;
    virtual void LoadInterstitialAD() = 0;
    virtual void LoadRewardedAD() = 0;
    virtual void LoadAppOpenAD() = 0;
    virtual bool CheckRewardIsAvailable() = 0;
    virtual bool CheckInterstitialIsAvailable() = 0;
    virtual bool CheckBannerIsAvailable() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowHideBanner() = 0;
    virtual void DestroyBanner() = 0;
    // The provider's class name, for the log.
    virtual std::string ToString() const { return "IAdsProvider"; }
};

}  // namespace tb
