#pragma once
// A world with the simulated ad network, run at 20 frames a second so the
// default latencies are whole frames: load 10, error 4, slow 120, show 2,
// rewarded countdown 100. Every callback goes through Record, which checks
// that it runs on the main thread inside a frame.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb::testing {

inline constexpr float kAdDt = 0.05f;

// One callback as it arrived.
struct AdEvent {
    std::string what;
    int frame;  // frames completed before the one it ran in
    bool operator==(const AdEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AdEvent& e) { return out << e.what << "@" << e.frame; }

class AdTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        world.SetFixedFrameTime(kAdDt);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            inFrame = true;
            world.Tick(kAdDt);
            inFrame = false;
        }
    }
    int frame() const { return world.time().frameCount; }

    void Record(std::string what) {
        EXPECT_TRUE(inFrame) << what << " ran outside the frame loop";
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
        events.push_back({std::move(what), world.time().frameCount});
    }
    std::vector<std::string> Seen() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.what);
        return names;
    }

    // Hooks every event of a full-screen ad to Record.
    void Watch(FullScreenAd& ad) {
        ad.onAdFullScreenContentOpened = [this] { Record("opened"); };
        ad.onAdImpressionRecorded = [this] { Record("impression"); };
        ad.onAdPaid = [this](const AdValue& v) {
            EXPECT_GT(v.valueMicros, 0);
            EXPECT_EQ(v.currencyCode, "USD");
            Record("paid");
        };
        ad.onAdClicked = [this] { Record("clicked"); };
        ad.onAdFullScreenContentClosed = [this] { Record("closed"); };
        ad.onAdFullScreenContentFailed = [this](const AdError& e) { Record("failed: " + e.message); };
    }
    void Watch(BannerView& banner) {
        banner.onBannerAdLoaded = [this] { Record("loaded"); };
        banner.onBannerAdLoadFailed = [this](const AdError& e) { Record("load failed: " + e.message); };
        banner.onAdImpressionRecorded = [this] { Record("impression"); };
        banner.onAdPaid = [this](const AdValue&) { Record("paid"); };
        banner.onAdClicked = [this] { Record("clicked"); };
        banner.onAdFullScreenContentOpened = [this] { Record("opened"); };
        banner.onAdFullScreenContentClosed = [this] { Record("closed"); };
    }

    // Asks for a full-screen ad of `kind`; the answer lands in loaded / loadError.
    void Load(AdKind kind, std::string adUnitId = "test-unit") {
        const auto take = [this](auto ad, std::optional<AdError> error) {
            Record(ad ? "ad" : "error");
            loaded = std::move(ad);
            loadError = std::move(error);
        };
        switch (kind) {
            case AdKind::Interstitial: InterstitialAd::Load(adUnitId, AdRequest{}, take); break;
            case AdKind::Rewarded: RewardedAd::Load(adUnitId, AdRequest{}, take); break;
            case AdKind::AppOpen: AppOpenAd::Load(adUnitId, AdOrientation::Portrait, AdRequest{}, take); break;
            case AdKind::Banner: FAIL() << "banners load through BannerView";
        }
    }
    // Loads and waits for the answer; the ad, or nullptr.
    std::shared_ptr<FullScreenAd> Loaded(AdKind kind, std::string adUnitId = "test-unit") {
        Load(kind, std::move(adUnitId));
        for (int i = 0; i < 200 && !loaded && !loadError; ++i) Frames(1);
        events.clear();
        return std::exchange(loaded, nullptr);
    }
    // Shows any full-screen kind; a rewarded ad records "reward".
    void Show(FullScreenAd& ad) {
        if (auto* rewarded = dynamic_cast<RewardedAd*>(&ad)) {
            rewarded->Show([this](Reward r) {
                EXPECT_EQ(r, RewardedAd::TestReward());
                Record("reward");
            });
        } else if (auto* interstitial = dynamic_cast<InterstitialAd*>(&ad)) {
            interstitial->Show();
        } else if (auto* appOpen = dynamic_cast<AppOpenAd*>(&ad)) {
            appOpen->Show();
        }
    }

    World world;
    AdNetwork& network = AdNetwork::Install(world);
    std::thread::id mainThread = std::this_thread::get_id();
    bool inFrame = false;
    std::vector<AdEvent> events;
    std::shared_ptr<FullScreenAd> loaded;
    std::optional<AdError> loadError;
};

}  // namespace tb::testing
