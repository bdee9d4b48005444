/*
 * Runs four kinds of ad through one cycle: load, keep the ad, attach its handlers, show it, then
 * load again from the handlers. Ids and placement come from the AdsManager facade at each load,
 * and a null facade ends a load before the network is asked. Showing a full-screen ad shuts the
 * static _isAbleToShowAppOpenAd gate; a delayed EnableAppOpenCheck reopens it and reloads the
 * rewarded and interstitial ads. Network callbacks can outlive the provider or arrive out of
 * order, so those that touch its members test alive_, and full-screen load answers also carry a
 * load number.
 */
#include "ads/AdMobAdsProvider.h"

#include <stdexcept>

#include "ads/AdsManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace tb {
namespace {

// Name under which the constructor registers EnableAppOpenCheck; the Invoke calls pass the same
// constant, so the two must stay in step.
constexpr const char* kEnableAppOpenCheck = "EnableAppOpenCheck";

// Prints the amount as the network gives it, in micros and without scaling: 12500 with USD gives
// "Banner view paid 12500 USD."
std::string Paid(const char* what, const AdValue& value) {
    return std::string(what) + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".";
}

}  // namespace

// Registered here so that the name is known before an ad handler can ask for the delayed call.
AdMobAdsProvider::AdMobAdsProvider() { RegisterOperation(kEnableAppOpenCheck, [this] { EnableAppOpenCheck(); }); }

// The flag goes false before the ads are destroyed. alive_ itself still exists while this body
// runs, so a callback fired from a Destroy call would find its weak pointer valid; only the false
// value stops it from touching a provider that is half gone.
AdMobAdsProvider::~AdMobAdsProvider() {
    *alive_ = false;
    // Ads on the screen stay until closed; the rest go with their provider.
    if (_bannerView) _bannerView->Destroy();
    if (_interstitialAd && !interstitialOnShow_) _interstitialAd->Destroy();
    if (_rewardedAd && !rewardedOnShow_) _rewardedAd->Destroy();
    if (_appOpenAd) _appOpenAd->Destroy();
}

// Looked up at each use and not kept, so callers must test the result for null every time.
AdsManager* AdMobAdsProvider::Facade() const { return AdsManager::Instance.Get(); }

AdRequest AdMobAdsProvider::CreateAdRequest() { return AdRequest{}; }

// ---- Initialisation ----

void AdMobAdsProvider::Initialize() {
    // The settings go in before network->Initialize, so they already hold when the first ads are
    // requested from its callback. The handlers change members without a lock and so count on
    // events being raised on the main thread.
    AdNetwork* network = AdNetwork::Current();
    if (network) {
        network->SetAppPauseOnBackground(true);
        network->SetRaiseAdEventsOnMainThread(true);
        network->SetRequestConfiguration(RequestConfiguration{});  // no child-directed or under-age tags
    }
    Log::Info("Google Mobile Ads Initializing.");
    if (!network) {
        Log::Warning("AdMobAdsProvider : no ad network; nothing will load.");
        return;
    }
    // The callback holds a weak pointer, so it does not keep the flag alive. Expired means the
    // provider has been freed; a false value means its destructor has begun. The load callbacks
    // and event handlers further down use the same test.
    std::weak_ptr<bool> alive = alive_;
    network->Initialize([this, alive](const InitializationStatus* status) {
        if (alive.expired() || !*alive.lock()) return;
        if (!status) {
            Log::Error("Google Mobile Ads initialization failed.");
            return;
        }
        _isInitialized = true;
        Log::Info("Google Mobile Ads initialization complete.");
        // Preloading waits for a successful answer. After a failed one nothing is loaded from
        // here, and _isInitialized stays false.
        Preload();
    });
}

// Picks the first loads by placement. An app-open or rewarded placement loads just that kind,
// while AllPlacements loads the three full-screen kinds and adds the banner only if the facade
// asks for it at start.
void AdMobAdsProvider::Preload() {
    AdsManager* facade = Facade();
    if (!facade) return;
    using P = AdsManager::AdmobAdPlacements;
    switch (facade->admobAdPlacement) {
        case P::AppOpenPlacement: LoadAppOpenAD(); break;
        case P::RewardedPlacement: LoadRewardedAD(); break;
        case P::AllPlacements:
            LoadRewardedAD();
            if (facade->gameBanner == AdsManager::GameBanner::AutoInitialize) LoadBannerAD();
            LoadInterstitialAD();
            LoadAppOpenAD();
            break;
        case P::None: break;
        default: Log::Error("AdMobAdsProvider : ad placement out of range."); break;
    }
}

// ---- Banner ----

void AdMobAdsProvider::LoadBannerAD() {
    AdsManager* facade = Facade();
    if (!facade) return;
    // The old view is destroyed before its pointer is overwritten, so two banners are not left on
    // the screen.
    if (_bannerView) _bannerView->Destroy();
    const AdPosition at =
        facade->bannerPlacement == AdsManager::BannerPlacement::Top ? AdPosition::Top : AdPosition::Bottom;
    _bannerView = BannerView::Create(facade->admobBannerID, AdSize::Banner(), at);
    // Handlers go on before LoadAd so that an early answer is not missed.
    AttachBannerHandlers(*_bannerView);
    Log::Info("Loading banner ad.");
    _bannerView->LoadAd(CreateAdRequest());
}

// Tests for the view, not for _isBannerLoaded, so a view whose ad is still loading also takes the
// Show path and gives true. With no view it starts a load and gives false. The three callbacks are
// ignored.
bool AdMobAdsProvider::ShowBannerAd(AdCallback, AdCallback, AdCallback) {
    if (_bannerView) {
        Log::Info("Showing banner Ad now ....");
        _bannerView->Show();
        return true;
    }
    Log::Info("Banner Ad is not loaded now loading...");
    LoadBannerAD();
    return false;
}

void AdMobAdsProvider::HideBanner() {
    if (_bannerView) _bannerView->Hide();
}

void AdMobAdsProvider::ShowHideBanner() {
    if (_bannerView) _bannerView->Show();
}

// Resetting the pointer matters as much as destroying the view: the next ShowBannerAd then finds
// none and loads a new one.
void AdMobAdsProvider::DestroyBanner() {
    _isBannerLoaded = false;
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
    Log::Info("Banner is destroyed");
}

void AdMobAdsProvider::AttachBannerHandlers(BannerView& banner) {
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    // A raw pointer, because a shared one stored in the banner's own handler would make the banner
    // keep itself alive.
    BannerView* self = &banner;
    banner.onBannerAdLoaded = [this, live, self] {
        if (!live()) return;
        Log::Info("Banner view loaded an ad with response : " + self->GetResponseInfo().ToString());
        // A view that has since been replaced or destroyed may still report a load; the comparison
        // keeps it from marking the present banner as loaded.
        if (_bannerView.get() == self) _isBannerLoaded = true;
    };
    banner.onBannerAdLoadFailed = [](const AdError& e) {
        Log::Error("Banner view failed to load an ad with error : " + e.ToString());
    };
    banner.onAdPaid = [](const AdValue& v) { Log::Info(Paid("Banner view", v)); };
    banner.onAdImpressionRecorded = [] { Log::Info("Banner view recorded an impression."); };
    banner.onAdClicked = [] { Log::Info("Banner view was clicked."); };
    banner.onAdFullScreenContentOpened = [] { Log::Info("Banner view full screen content opened."); };
    banner.onAdFullScreenContentClosed = [] { Log::Info("Banner view full screen content closed."); };
}

// ---- Interstitial ----

void AdMobAdsProvider::LoadInterstitialAD() {
    AdsManager* facade = Facade();
    if (!facade) return;
    // An ad still on the screen is only let go, not destroyed. Either way the pointer is empty
    // until the new answer comes, so CheckInterstitialIsAvailable gives false in the meantime.
    if (_interstitialAd) {
        if (!interstitialOnShow_) _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    Log::Info("Loading interstitial ad.");
    std::weak_ptr<bool> alive = alive_;
    // Numbers this request. If loads 1 and 2 are both under way, the counter stands at 2, so
    // answer 1 is destroyed on arrival and answer 2 is kept, whichever comes first.
    const int load = ++interstitialLoad_;
    InterstitialAd::Load(facade->admobInterstitialID, CreateAdRequest(),
                         [this, alive, load](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                             if (alive.expired() || !*alive.lock()) return;
                             if (load != interstitialLoad_) {  // a later load replaced this one
                                 if (ad) ad->Destroy();
                                 return;
                             }
                             OnInterstitialLoaded(std::move(ad), std::move(error));
                         });
}

// Takes only the answer to the newest load. On an error or a null ad it logs and leaves
// _interstitialAd empty, with no retry here; the next ShowInterstitialAd or EnableAppOpenCheck
// asks again.
void AdMobAdsProvider::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    if (error) {
        Log::Error("Interstitial ad failed to load an ad with error : " + error->ToString());
        return;
    }
    if (!ad) {
        Log::Error("Unexpected error: Interstitial load event fired with null ad and null error.");
        return;
    }
    Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
    _interstitialAd = std::move(ad);
    AttachInterstitialHandlers(*_interstitialAd);
}

bool AdMobAdsProvider::CheckInterstitialIsAvailable() { return _interstitialAd && _interstitialAd->CanShowAd(); }

// Gives true once the show has been started, not once the ad has been seen; the outcome comes
// later through the handlers. If no ad is ready it starts a load and gives false, and the
// callbacks passed in are dropped, so the caller must ask again.
bool AdMobAdsProvider::ShowInterstitialAd(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed) {
    if (!CheckInterstitialIsAvailable()) {
        LoadInterstitialAD();
        return false;
    }
    // Callbacks, gate and on-show flag are all set before Show, because the handlers read them and
    // the focus change caused by the ad must find the gate shut.
    _onCompleteInterstitialAdCallBack = std::move(onComplete);
    _onSkippedInterstitialAdCallBack = std::move(onSkipped);
    _onFailedInterstitialAdCallBack = std::move(onFailed);
    _isAbleToShowAppOpenAd = false;
    Log::Info("Showing Interstitial AD");
    interstitialOnShow_ = true;
    _interstitialAd->Show();
    return true;
}

void AdMobAdsProvider::AttachInterstitialHandlers(InterstitialAd& ad) {
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    ad.onAdPaid = [](const AdValue& v) { Log::Info(Paid("Interstitial ad", v)); };
    ad.onAdImpressionRecorded = [] { Log::Info("Interstitial ad recorded an impression."); };
    ad.onAdClicked = [] { Log::Info("Interstitial ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::Info("Interstitial ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [this, live] {
        Log::Info("Interstitial ad full screen content closed.");
        if (!live()) return;
        interstitialOnShow_ = false;
        // The callback is moved out and the stored ones are cleared before it runs. If it starts
        // another interstitial, the callbacks stored for that show are then not wiped here.
        AdCallback done = std::move(_onCompleteInterstitialAdCallBack);
        _onCompleteInterstitialAdCallBack = _onSkippedInterstitialAdCallBack = _onFailedInterstitialAdCallBack = {};
        // The gate opens after a delay, not at once, so the focus that returns as this ad closes
        // does not bring up an app-open ad. The same delayed call loads the next interstitial.
        Invoke(kEnableAppOpenCheck, 1);
        if (done) done("Interstitial Shown");
    };
    ad.onAdFullScreenContentFailed = [this, live](const AdError& e) {
        Log::Error("Interstitial ad failed to open full screen content with error : " + e.ToString());
        if (!live()) return;
        interstitialOnShow_ = false;
        // Same hand-over as on closing, but the caller gets the failed callback.
        AdCallback failed = std::move(_onFailedInterstitialAdCallBack);
        _onCompleteInterstitialAdCallBack = _onSkippedInterstitialAdCallBack = _onFailedInterstitialAdCallBack = {};
        if (failed) failed("Interstitial Failed To Show");
    };
}

// ---- Rewarded ----

void AdMobAdsProvider::LoadRewardedAD() {
    AdsManager* facade = Facade();
    if (!facade) return;
    if (_rewardedAd) {
        Log::Info("Destroying rewarded ad.");
        // One still on the screen (its reward just granted) stays up until
        // the player closes it.
        if (!rewardedOnShow_) _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    Log::Info("Loading rewarded ad.");
    std::weak_ptr<bool> alive = alive_;
    // Each kind has its own counter, so a new interstitial load does not cancel a rewarded answer
    // still to come.
    const int load = ++rewardedLoad_;
    RewardedAd::Load(facade->admobRewardedID, CreateAdRequest(),
                     [this, alive, load](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                         if (alive.expired() || !*alive.lock()) return;
                         if (load != rewardedLoad_) {
                             if (ad) ad->Destroy();
                             return;
                         }
                         OnRewardedLoaded(std::move(ad), std::move(error));
                     });
}

// Stores the ad and attaches its handlers before anyone can show it. A failed load is not retried
// here; ShowRewardedAd loads again when it finds no ad.
void AdMobAdsProvider::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
    if (error) {
        Log::Error("Rewarded ad failed to load an ad with error : " + error->ToString());
        return;
    }
    if (!ad) {
        Log::Error("Unexpected error: Rewarded load event fired with null ad and null error.");
        return;
    }
    Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
    _rewardedAd = std::move(ad);
    AttachRewardedHandlers(*_rewardedAd);
}

bool AdMobAdsProvider::CheckRewardIsAvailable() { return _rewardedAd && _rewardedAd->CanShowAd(); }

bool AdMobAdsProvider::ShowRewardedAd(AdCallback onComplete, AdCallback, AdCallback) {
    if (!CheckRewardIsAvailable()) {
        Log::Error("Rewarded ad is not ready yet.");
        LoadRewardedAD();
        return false;
    }
    _isAbleToShowAppOpenAd = false;
    rewardedOnShow_ = true;
    // Cleared for each show, since the close handler reads it to tell an early close from a
    // rewarded one.
    rewardGranted_ = false;
    std::weak_ptr<bool> alive = alive_;
    // The network grants once per show; the flag keeps it so whatever it does.
    auto granted = std::make_shared<bool>(false);
    // The local flag belongs to this one show, while rewardGranted_ tells the close handler what
    // happened. The reward may come while the ad is still up, so the reload it schedules can run
    // before the close; LoadRewardedAD then lets the ad go without destroying it.
    _rewardedAd->Show([this, alive, granted, onComplete = std::move(onComplete)](Reward) {
        if (*granted || alive.expired() || !*alive.lock()) return;
        *granted = true;
        rewardGranted_ = true;
        Invoke(kEnableAppOpenCheck, 2);
        if (onComplete) onComplete("Rewarded Completed");
    });
    return true;
}

void AdMobAdsProvider::AttachRewardedHandlers(RewardedAd& ad) {
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    ad.onAdPaid = [](const AdValue& v) { Log::Info(Paid("Rewarded ad", v)); };
    ad.onAdImpressionRecorded = [] { Log::Info("Rewarded ad recorded an impression."); };
    ad.onAdClicked = [] { Log::Info("Rewarded ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::Info("Rewarded ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [this, live] {
        Log::Info("Rewarded ad full screen content closed.");
        if (!live()) return;
        rewardedOnShow_ = false;
        // Closed before its reward: the offer may be tried again, so it needs
        // a fresh ad (a granted one reloads through EnableAppOpenCheck).
        if (!rewardGranted_) LoadRewardedAD();
    };
    // A failed show grants nothing, so a fresh ad is requested at once; the caller's callback is
    // not run.
    ad.onAdFullScreenContentFailed = [this, live](const AdError& e) {
        Log::Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
        if (!live()) return;
        rewardedOnShow_ = false;
        LoadRewardedAD();
    };
}

// ---- App-open ----

void AdMobAdsProvider::LoadAppOpenAD() {
    AdsManager* facade = Facade();
    if (!facade) return;
    if (_appOpenAd) {
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
    if (facade->admobAppOpenID.empty()) {
        Log::Error("App open ad id list is empty.");
        return;
    }
    // The list is read afresh at each load and may be shorter than before: index 2 with two ids
    // left goes back to 0.
    if (_appOpenTierIndex < 0 || _appOpenTierIndex >= int(facade->admobAppOpenID.size())) _appOpenTierIndex = 0;
    Log::Info("Loading app open ad.");
    // A square screen counts as portrait.
    const AdOrientation orientation =
        Screen::Height() >= Screen::Width() ? AdOrientation::Portrait : AdOrientation::LandscapeLeft;
    std::weak_ptr<bool> alive = alive_;
    const int load = ++appOpenLoad_;
    AppOpenAd::Load(facade->admobAppOpenID[size_t(_appOpenTierIndex)], orientation, CreateAdRequest(),
                    [this, alive, load](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        if (alive.expired() || !*alive.lock()) return;
                        if (load != appOpenLoad_) {
                            if (ad) ad->Destroy();
                            return;
                        }
                        OnAppOpenLoaded(std::move(ad), std::move(error));
                    });
}

// Moves through the id list. With three ids, a failure at 0 tries 1 and then 2; a failure at 2
// sets the index to 0 and stops, so a dead network does not cause endless requests. A success at 1
// leaves 2 for the next load, and a success at 2 wraps to 0.
void AdMobAdsProvider::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
    AdsManager* facade = Facade();
    // With no facade the count is 0, so both branches below put the index back to 0.
    const int tiers = facade ? int(facade->admobAppOpenID.size()) : 0;
    if (error || !ad) {
        Log::Error(error ? "App open ad failed to load an ad with error : " + error->ToString()
                         : "Unexpected error: App open ad load event fired with  null ad and null error.");
        if (++_appOpenTierIndex < tiers) {
            LoadAppOpenAD();
        } else {
            _appOpenTierIndex = 0;
        }
        return;
    }
    Log::Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
    _appOpenAd = std::move(ad);
    if (++_appOpenTierIndex >= tiers) _appOpenTierIndex = 0;
    AttachAppOpenHandlers(*_appOpenAd);
    if (!_showAppOpenOnFirstOpen && facade && !facade->isSceneSwitchedForAppOpen) {
        // Set before the show because ShowAppOpenAD may load again and lead back here; the flag
        // limits this automatic show to one try.
        _showAppOpenOnFirstOpen = true;
        ShowAppOpenAD();
    }
}

// Needs an open gate, a held ad and the network's consent to show it. If one is lacking,
// LoadAppOpenAD replaces the held ad, and this call shows nothing; the new ad normally waits for a
// later focus.
void AdMobAdsProvider::ShowAppOpenAD() {
    if (_isAbleToShowAppOpenAd && _appOpenAd && _appOpenAd->CanShowAd()) {
        _isAbleToShowAppOpenAd = false;
        Log::Info("Showing App Open AD");
        _appOpenAd->Show();
        return;
    }
    LoadAppOpenAD();
    Log::Error("App open ad is not ready yet.");
}

void AdMobAdsProvider::AttachAppOpenHandlers(AppOpenAd& ad) {
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    ad.onAdPaid = [](const AdValue& v) { Log::Info(Paid("App open ad", v)); };
    ad.onAdImpressionRecorded = [] { Log::Info("App open ad recorded an impression."); };
    ad.onAdClicked = [] { Log::Info("App open ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::Info("App open ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [this, live] {
        Log::Info("App open ad full screen content closed.");
        if (!live()) return;
        // The gate reopens after a delay, but the next app-open ad is requested at once, because
        // EnableAppOpenCheck does not load that kind.
        Invoke(kEnableAppOpenCheck, 2);
        LoadAppOpenAD();
    };
    ad.onAdFullScreenContentFailed = [](const AdError& e) {
        Log::Error("App open ad failed to open full screen content with error : " + e.ToString());
    };
}

void AdMobAdsProvider::EnableAppOpenCheck() {
    Log::Info("MY LOG: Activating App Open Check");
    AdsManager* facade = Facade();
    // With rewarded ads alone the gate is left as it is and no interstitial is requested. A null
    // facade passes this test: the gate opens, and both loads then return without asking for
    // anything.
    if (facade && facade->admobAdPlacement == AdsManager::AdmobAdPlacements::RewardedPlacement) {
        LoadRewardedAD();
        return;
    }
    _isAbleToShowAppOpenAd = true;
    LoadRewardedAD();
    LoadInterstitialAD();
}

void AdMobAdsProvider::OnApplicationFocus(bool hasFocus) {
    // The gate is tested here as well as in ShowAppOpenAD, which would answer a shut gate with a
    // reload. Coming back from one of the game's own ads thus neither shows nor reloads.
    if (hasFocus && _isAbleToShowAppOpenAd) ShowAppOpenAD();
}

}  // namespace tb
