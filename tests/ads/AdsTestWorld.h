#pragma once
// A splash scene with the ads facade over the simulated network, and a loading
// scene to switch to, at 20 frames a second (AdTestWorld): load 0.5 s = 10
// frames, the rewarded countdown 5 s = 100 frames.
#include <functional>
#include <string>

#include "ads/AdMobAdsProvider.h"
#include "ads/AdsManager.h"
#include "platform/ads/AdTestWorld.h"
#include "platform/core/GameObject.h"
#include "state/SceneList.h"

namespace tb::testing {

class AdsTestWorld : public AdTestWorld {
protected:
    using A = AdsManager;
    void SetUp() override {
        AdTestWorld::SetUp();
        AdMobAdsProvider::ChangeAppOpenAppShowState(true);
        RegisterGameScene(world, Scenes::Splash, [](World&) {});
        RegisterGameScene(world, Scenes::Loading, [](World&) {});
        world.LoadSceneNow(Scenes::Splash.buildIndex);
    }
    void TearDown() override {
        AdMobAdsProvider::ChangeAppOpenAppShowState(true);
        AdTestWorld::TearDown();
    }
    // The facade as the splash sets it up, changed by `tune` before it wakes.
    AdsManager& Facade(const std::function<void(AdsManager&)>& tune = {}) {
        World::Construction built(world);
        auto& ads = world.CreateObject("AdsManager").AddComponent<AdsManager>();
        ads.accountName = A::Account::GooglePlay;
        ads.splashSceneSwitch = A::SplashSceneSwitcher::Enable;
        ads.splashSceneSwitchTime = 6;
        ads.admobAdPlacement = A::AdmobAdPlacements::AllPlacements;
        ads.admobBannerID = "toybrew-test/banner";
        ads.admobInterstitialID = "toybrew-test/interstitial";
        ads.admobRewardedID = "toybrew-test/rewarded";
        ads.admobAppOpenID = {"toybrew-test/app-open-1", "toybrew-test/app-open-2"};
        if (tune) tune(ads);
        return ads;
    }
    AdMobAdsProvider* Provider() const {
        auto* ads = AdsManager::Instance.Get();
        return ads ? dynamic_cast<AdMobAdsProvider*>(ads->provider()) : nullptr;
    }
    int LoadsOf(AdKind kind) const {
        int n = 0;
        for (const auto& l : network.Loads()) n += l.kind == kind;
        return n;
    }
    void Seconds(double s) { Frames(int(s / kAdDt + 0.5)); }
    void Close() {
        network.PressButton(AdOverlayNames::kCloseButton);
        Frames(1);
    }
    std::string Scene() const { return world.activeScene().name; }
};

}  // namespace tb::testing
