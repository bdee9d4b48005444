/*
 * Sends the game's ad requests to a single provider and takes the app from launch to the end of
 * the splash. Awake claims the singleton, then either puts up the consent dialogue, whose answer
 * comes back through OnConsentUser, or goes directly to InitializeAds. That call creates the house
 * ads or AdMob, and the requests then reach the provider through Ready, which gives null until an
 * account is chosen and a provider exists. The splash timer runs by operation name, so Awake
 * registers the name before anything can schedule it.
 */
#include "ads/AdsManager.h"

#include <algorithm>

#include "ads/AdMobAdsProvider.h"
#include "ads/CrossPromotionAdsProvider.h"
#include "ads/CrossPromotionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "state/SceneList.h"

namespace tb {

namespace {
constexpr const char* kLoadMainScene = "LoadMainScene";
}  // namespace

void AdsManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Destroy(gameObject());  // the first facade and its provider keep serving
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
    RegisterOperation(kLoadMainScene, [this] { LoadMainScene(); });
    // A time outside the range is moved to the nearer end: 12 becomes 9 and 2 becomes 5.
    if (splashSceneSwitchTime < kShortestSplash || splashSceneSwitchTime > kLongestSplash) {
        const int kept = std::clamp(splashSceneSwitchTime, kShortestSplash, kLongestSplash);
        Log::Warning("AdsManager : splash time " + std::to_string(splashSceneSwitchTime) + " s is outside " +
                     std::to_string(kShortestSplash) + " to " + std::to_string(kLongestSplash) + " s; using " +
                     std::to_string(kept) + " s.");
        splashSceneSwitchTime = kept;
    }
    if (userConsent == UserConsent::ShowConsent) {
        if (consentDialogue) {
            Instantiate(consentDialogue);
            // Neither the ads nor the splash timer has started at this point; both wait for
            // OnConsentUser.
            return;
        }
        Log::Warning("AdsManager : no consent dialogue to show; starting the ads.");
    }
    InitializeAds();
}

void AdsManager::OnDestroy() {
    ownedProvider_.reset();
    if (Instance.Get() == this) Instance.Reset();
}

bool AdsManager::AccountChosen() const {
    if (accountName != Account::None) return true;
    Log::Error("No Account Selected!");
    return false;
}

IAdsProvider* AdsManager::provider() const {
    // Component and IAdsProvider are unrelated bases, so only a dynamic_cast gets from one to the
    // other. A provider living on the object goes before an owned one.
    if (auto* live = dynamic_cast<IAdsProvider*>(_adsProvider.Get())) return live;
    return ownedProvider_.get();
}

IAdsProvider* AdsManager::Ready() const {
    if (!AccountChosen()) return nullptr;
    IAdsProvider* p = provider();
    if (!p) Log::Warning("AdsManager : ads are not initialised yet.");
    return p;
}

void AdsManager::ShowInterstitial(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed,
                                  const std::string& /*ironSourcePlacementID*/) {
    // Without a provider the request ends here, and none of the three callbacks is called.
    if (IAdsProvider* p = Ready()) p->ShowInterstitialAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
}

void AdsManager::ShowBanner(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed) {
    IAdsProvider* p = Ready();
    if (!p) return;
    Log::Info("AdsManager : Loading Banner Ad... " + p->ToString());
    p->ShowBannerAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
}

void AdsManager::ShowRewardAd(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed,
                              const std::string& /*ironSourcePlacementID*/) {
    if (IAdsProvider* p = Ready()) p->ShowRewardedAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
}

bool AdsManager::CheckInterstitialIsAvailable() {
    IAdsProvider* p = Ready();
    return p && p->CheckInterstitialIsAvailable();
}

bool AdsManager::CheckRewardIsAvailable() {
    IAdsProvider* p = Ready();
    return p && p->CheckRewardIsAvailable();
}

void AdsManager::DestroyBanner() {
    IAdsProvider* p = Ready();
    if (!p) return;
    Log::Info("Destroy Banner");
    p->DestroyBanner();
}

void AdsManager::HideBanner() {
    if (IAdsProvider* p = Ready()) p->HideBanner();
}

void AdsManager::ShowHideBanner() {
    if (IAdsProvider* p = Ready()) p->ShowHideBanner();
}

void AdsManager::ShowBannerAtTop() {
    // The old banner goes before the placement changes, and ShowBanner then asks for a new one.
    // With no provider both calls only log, but the placement is still kept.
    DestroyBanner();
    bannerPlacement = BannerPlacement::Top;
    ShowBanner();
}

void AdsManager::ShowBannerAtBottom() {
    DestroyBanner();
    bannerPlacement = BannerPlacement::Bottom;
    ShowBanner();
}

void AdsManager::OnConsentUser(bool consentStatus, int userAge) {
    // A refusal changes nothing: no age is kept, and neither the ads nor the splash timer start.
    if (!consentStatus) return;
    if (!AccountChosen()) {
        ScheduleSplashSwitch();  // no ads, but the game goes on
        return;
    }
    _userAge = userAge;
    InitializeAds();
}

void AdsManager::ScheduleSplashSwitch() {
    // InitializeAds can run more than once; the IsInvoking test keeps a pending switch from being
    // scheduled twice.
    if (splashSceneSwitch == SplashSceneSwitcher::Enable && !IsInvoking(kLoadMainScene))
        Invoke(kLoadMainScene, float(splashSceneSwitchTime));
}

void AdsManager::InitializeAds() {
    ScheduleSplashSwitch();
    if (provider()) return;  // started once per run
    if (!crossPromotionLink.empty()) {
        StartCrossPromotion();
        return;
    }
    auto& admob = gameObject().AddComponent<AdMobAdsProvider>();
    // The reference is set before Initialize, so a request made during initialisation already
    // finds the provider.
    _adsProvider = Ref<Component>(admob);
    admob.Initialize();
}

void AdsManager::StartCrossPromotion() {
    // Indexed by Account, so the order has to follow that enum: AppStore is 1 and picks the second
    // name.
    static constexpr const char* kAccountFolders[] = {"GooglePlay", "AppStore", "Amazon", "None"};
    auto& manager = gameObject().AddComponent<CrossPromotionManager>();
    // The link and the folder name must be in place before house.Initialize below, which makes the
    // manager start loading at once.
    manager._plistLink = crossPromotionLink;
    manager._accountName = kAccountFolders[int(accountName)];
    auto& house = gameObject().AddComponent<CrossPromotionAdsProvider>();
    _adsProvider = Ref<Component>(house);
    house.Initialize();
}

void AdsManager::LoadMainScene() {
    if (SceneManager::sceneCountInBuildSettings() > 1) SceneManager::LoadScene(Scenes::Loading.buildIndex);
    // Set even when the build has a single scene and nothing was loaded.
    isSceneSwitchedForAppOpen = true;
}

// Once one is set, InitializeAds finds a provider and creates none of its own.
void AdsManager::SetProvider(std::unique_ptr<IAdsProvider> provider) { ownedProvider_ = std::move(provider); }

}  // namespace tb
