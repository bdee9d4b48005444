#pragma once
// The one object through which the game shows ads. It lives on a surviving
// object of the splash scene, asks for the player's age first when told to,
// leaves the splash by itself after its splash time, and forwards each
// request to its provider once an ad account has been chosen.
//
// Every request first checks the account (without one: the error "No Account
// Selected!" and nothing), then that the provider exists (before it does: the
// warning "AdsManager : ads are not initialised yet." and nothing); a query
// that is turned away answers false.
#include <memory>
#include <string>
#include <vector>

#include "ads/IAdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace tb {

class AdsManager : public Component {
public:
    enum class Account { GooglePlay = 0, AppStore = 1, Amazon = 2, None = 3 };
    enum class SplashSceneSwitcher { Enable = 0, Disable = 1 };
    enum class BannerPlacement { Top = 0, Bottom = 1 };
    enum class GameBanner { AutoInitialize = 1, ManualInitialize = 2, Disable = 3 };
    enum class UserConsent { ShowConsent = 0, None = 1 };
    enum class AdmobAdPlacements { AppOpenPlacement = 0, RewardedPlacement = 1, AllPlacements = 2, None = 3 };

    // The splash time is kept within these seconds.
    static constexpr int kShortestSplash = 5, kLongestSplash = 9;

    static inline Ref<AdsManager> Instance;

    std::string admobBannerID;
    std::string admobRectBannerID;
    std::string admobInterstitialID;
    std::string admobRewardedID;
    std::string admobNativeID;
    // Tried in this order (tiers).
    std::vector<std::string> admobAppOpenID;
    AdmobAdPlacements admobAdPlacement = AdmobAdPlacements::None;
    Account accountName = Account::None;
    GameBanner gameBanner = GameBanner::AutoInitialize;
    BannerPlacement bannerPlacement = BannerPlacement::Bottom;
    SplashSceneSwitcher splashSceneSwitch = SplashSceneSwitcher::Disable;
    int splashSceneSwitchTime = 6;
    UserConsent userConsent = UserConsent::None;
    // True once the splash switch has run; a cold-start app-open ad that
    // arrives later waits for the game to come back to the front.
    bool isSceneSwitchedForAppOpen = false;
    Prefab consentDialogue;
    std::string privacyPolicyLink;
    std::string termOfUseLink;
    // The house ads' list: when set, the house ads serve this run in place
    // of the ad network.
    std::string crossPromotionLink;

    void Awake() override;
    void OnDestroy() override;

    // ---- Requests (account, then provider, checked first) ----
    void ShowInterstitial(AdCallback onComplete = {}, AdCallback onSkipped = {}, AdCallback onFailed = {},
                          const std::string& ironSourcePlacementID = {});
    void ShowBanner(AdCallback onComplete = {}, AdCallback onSkipped = {}, AdCallback onFailed = {});
    void ShowRewardAd(AdCallback onComplete = {}, AdCallback onSkipped = {}, AdCallback onFailed = {},
                      const std::string& ironSourcePlacementID = {});
    bool CheckInterstitialIsAvailable();
    bool CheckRewardIsAvailable();
    void DestroyBanner();
    void HideBanner();
    void ShowHideBanner();
    // A new banner at that edge in place of the current one.
    void ShowBannerAtTop();
    void ShowBannerAtBottom();

    // ---- Start-up ----
    // The consent dialogue's answer: with consent the age is kept and the
    // ads start; the splash switch is scheduled even when no account lets
    // the ads start, so the game never stays on the splash.
    void OnConsentUser(bool consentStatus, int userAge);
    int GetUserCurrentAge() const { return _userAge; }
    // Schedules the splash switch, then creates the AdMob provider (or, with
    // a cross-promotion link, the house ads' provider) on this object and
    // initialises it.
    void InitializeAds();
    // Leaves the splash for the loading screen (when the build has one) and
    // marks the switch as done.
    void LoadMainScene();

    // Hands the facade a provider it owns (tests); one created by
    // InitializeAds lives on the object instead.
    void SetProvider(std::unique_ptr<IAdsProvider> provider);
    IAdsProvider* provider() const;

private:
    bool AccountChosen() const;
    // The provider, or nullptr with the warning that ads have not started.
    IAdsProvider* Ready() const;
    void ScheduleSplashSwitch();
    void StartCrossPromotion();

    std::unique_ptr<IAdsProvider> ownedProvider_;
    Ref<Component> _adsProvider;
    int _userAge = 0;
};

}  // namespace tb
