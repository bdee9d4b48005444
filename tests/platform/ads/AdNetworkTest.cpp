/*
 * Drives the simulated ad network frame by frame and checks when each answer arrives, what it says
 * and what is on screen meanwhile. A test sets a mode, starts a load, an initialisation or a show,
 * and then steps the world with Frames; callbacks land in the events list of the fixture with the
 * frame they ran in. Calls change the network's state at once, but their callbacks wait for a
 * later frame, which is why many checks come in pairs around a Frames call. The last tests cover
 * calls made with no network and answers pending when a world is destroyed.
 */
#include "platform/ads/AdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdTestWorld.h"

namespace tb {
namespace {

using tb::testing::AdEvent;
using tb::testing::kAdDt;
using Names = std::vector<std::string>;

class AdNetworkTest : public tb::testing::AdTestWorld {};

// ---- Initialisation ----

TEST_F(AdNetworkTest, InitialisationAnswersWithAStatusAfterItsLatency) {
    EXPECT_EQ(AdNetwork::Current(), &network);
    network.Initialize([this](const InitializationStatus* status) {
        Record(status ? "status" : "no status");
        ASSERT_TRUE(status);
        ASSERT_EQ(status->adapters.count("TestAdapter"), 1u);
        EXPECT_EQ(status->adapters.at("TestAdapter").state, AdapterStatus::State::Ready);
    });
    EXPECT_TRUE(events.empty());
    // At 0.05 s a frame, 0.3 s is six frames. Five pass in silence and the sixth answers; its
    // event carries frame 5 because frameCount counts the frames completed before it.
    Frames(5);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(network.initialized());
    Frames(1);  // 0.3 s
    EXPECT_EQ(events, (std::vector<AdEvent>{{"status", 5}}));
    EXPECT_TRUE(network.initialized());
}

// A failure takes the same six frames as a success. It is told apart by the null status, and
// initialized() stays false afterwards.
TEST_F(AdNetworkTest, AFailedInitialisationAnswersWithoutAStatus) {
    network.SetMode(*AdNetworkMode::Parse("init=error"));
    network.Initialize([this](const InitializationStatus* status) { Record(status ? "status" : "no status"); });
    Frames(6);
    EXPECT_EQ(Seen(), Names{"no status"});
    EXPECT_FALSE(network.initialized());
}

TEST_F(AdNetworkTest, ASlowInitialisationAnswersLate) {
    network.SetMode(*AdNetworkMode::Parse("init=slow"));
    network.Initialize([this](const InitializationStatus* status) { Record(status ? "status" : "no status"); });
    // The slow latency is 120 frames, 6 s at 0.05 s each, so the answer must be absent after 119
    // and present after one more.
    Frames(119);
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(Seen(), Names{"status"});
}

// ---- Loads ----

struct LoadCase {
    AdKind kind;
    AdBehaviour behaviour;
    int frames;                         // until the answer
    std::optional<AdErrorCode> error;   // none: it fills
    std::string message;
};

class AdLoadTest : public AdNetworkTest, public ::testing::WithParamInterface<LoadCase> {};

// Runs up to the frame before the answer is due, then one frame further, so an answer that is
// early or late by a single frame fails. A fill due in 10 frames is recorded as frame 9, since the
// count starts at 0.
TEST_P(AdLoadTest, AnswersAfterTheLatencyOfItsBehaviour) {
    const LoadCase& c = GetParam();
    network.SetMode(AdNetworkMode::All(c.behaviour));
    Load(c.kind);
    EXPECT_TRUE(events.empty());  // never from inside the call
    Frames(c.frames - 1);
    EXPECT_TRUE(events.empty());
    Frames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, c.frames - 1);
    if (c.error) {
        EXPECT_EQ(events[0].what, "error");
        EXPECT_EQ(loaded, nullptr);
        // Both branches assert the optional or pointer first, because the checks after it
        // dereference it.
        ASSERT_TRUE(loadError);
        EXPECT_EQ(loadError->code, *c.error);
        EXPECT_EQ(loadError->message, c.message);
        EXPECT_EQ(loadError->ToString(),
                  "Code: " + std::to_string(int(*c.error)) + ", Domain: tb.test-ads, Message: " + c.message);
    } else {
        EXPECT_EQ(events[0].what, "ad");
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(loadError);
        EXPECT_EQ(loaded->kind(), c.kind);
        EXPECT_EQ(loaded->adUnitId(), "test-unit");
        EXPECT_TRUE(loaded->CanShowAd());
        // The id ends in 1 because this is the first ad the fixture's new network has served.
        EXPECT_EQ(loaded->GetResponseInfo().ToString(),
                  "{ResponseId: test-" + std::string(ToString(c.kind)) + "-1, Adapter: TestAdapter}");
    }
    // 200 more frames outlast the longest latency, 120, so a second answer would have arrived by
    // now.
    Frames(200);
    EXPECT_EQ(events.size(), 1u);  // one answer per load
    EXPECT_EQ(network.Loads(), (std::vector<AdLoadRecord>{{c.kind, "test-unit", c.behaviour, 0.0}}));
}

// Pairs three full-screen kinds with five behaviours, 15 cases in all. Banners are left out
// because Load in the fixture fails the test for them.
std::vector<LoadCase> LoadCases() {
    std::vector<LoadCase> cases;
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
        cases.push_back({kind, AdBehaviour::Fill, 10, std::nullopt, ""});
        // ShowError loads exactly like Fill; its failure appears only when the ad is shown.
        cases.push_back({kind, AdBehaviour::ShowError, 10, std::nullopt, ""});
        cases.push_back({kind, AdBehaviour::NoFill, 10, AdErrorCode::NoFill, "No fill."});
        cases.push_back({kind, AdBehaviour::Error, 4, AdErrorCode::Network, "Network error."});
        cases.push_back({kind, AdBehaviour::Slow, 120, std::nullopt, ""});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KindsAndBehaviours, AdLoadTest, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             std::string name = std::string(ToString(info.param.kind)) + "_" +
                                                std::string(ToString(info.param.behaviour));
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the dash in a name such as "no-fill" has to go.
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// The mode is the default, which fills, so the error can come only from the empty id. It arrives
// after 4 frames, as a network error does, and not after the 10 of a normal load.
TEST_F(AdNetworkTest, AnEmptyAdUnitIdIsAnInvalidRequest) {
    Load(AdKind::Interstitial, "");
    Frames(4);
    ASSERT_TRUE(loadError);
    EXPECT_EQ(loadError->code, AdErrorCode::InvalidRequest);
    EXPECT_EQ(loadError->message, "Invalid ad unit id.");
}

TEST_F(AdNetworkTest, EachKindFollowsItsOwnRule) {
    network.SetMode(*AdNetworkMode::Parse("interstitial=no-fill,rewarded=slow"));
    std::vector<std::string> answers;
    InterstitialAd::Load("i", {}, [&](auto ad, auto) { answers.push_back(ad ? "interstitial" : "no interstitial"); });
    RewardedAd::Load("r", {}, [&](auto ad, auto) { answers.push_back(ad ? "rewarded" : "no rewarded"); });
    AppOpenAd::Load("o", AdOrientation::Portrait, {}, [&](auto ad, auto) {
        answers.push_back(ad ? "app-open" : "no app-open");
    });
    // The interstitial's refusal and the app-open fill are both due at frame 10 and arrive in the
    // order of their loads. The slow rewarded ad is due at frame 120, which the next 110 frames
    // reach.
    Frames(10);
    EXPECT_EQ(answers, (Names{"no interstitial", "app-open"}));
    Frames(110);
    EXPECT_EQ(answers, (Names{"no interstitial", "app-open", "rewarded"}));
}

TEST_F(AdNetworkTest, AnAdUnitRuleLetsOneTierFailAndTheNextFill) {
    network.SetMode(*AdNetworkMode::Parse("unit:open-tier-1=no-fill"));
    std::vector<std::string> answers;
    // The second load starts inside the callback of the first, so a load made from an answer must
    // work too. The first answers at frame 10 and the second 10 frames later, which is why 20
    // frames are enough.
    const auto take = [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError>) {
        answers.push_back(ad ? ad->adUnitId() : "failed");
        if (!ad) AppOpenAd::Load("open-tier-2", AdOrientation::LandscapeLeft, {}, [&](auto next, auto) {
            answers.push_back(next ? next->adUnitId() : "failed");
            EXPECT_EQ(next->orientation(), AdOrientation::LandscapeLeft);
        });
    };
    AppOpenAd::Load("open-tier-1", AdOrientation::Portrait, {}, take);
    Frames(20);
    EXPECT_EQ(answers, (Names{"failed", "open-tier-2"}));
}

// ---- Showing ----

class FullScreenShowTest : public AdNetworkTest, public ::testing::WithParamInterface<AdKind> {};

TEST_P(FullScreenShowTest, EventsOfOneShowArriveInOrderAfterTheLatency) {
    auto ad = Loaded(GetParam());
    ASSERT_TRUE(ad);
    Watch(*ad);
    EXPECT_FALSE(network.coveringScreen());
    // Taken before Show, so the frames expected below count from the moment of the call. The show
    // latency is two frames, which puts the opening events at shownAt + 1.
    const int shownAt = frame();
    Show(*ad);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(network.coveringScreen());  // input belongs to the ad at once
    EXPECT_TRUE(AdNetwork::IsAdCoveringScreen());
    EXPECT_FALSE(ad->CanShowAd());          // one show per ad
    Frames(1);
    EXPECT_TRUE(events.empty());
    Frames(1);  // 0.1 s
    EXPECT_EQ(events, (std::vector<AdEvent>{
                          {"opened", shownAt + 1}, {"impression", shownAt + 1}, {"paid", shownAt + 1}}));

    // PressButton tells at once whether the press was taken, but its event waits for the next
    // frame. The click is therefore reported in frame shownAt + 2 and the close in shownAt + 3.
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kAdButton));
    Frames(1);
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kCloseButton));
    EXPECT_FALSE(network.coveringScreen());
    EXPECT_FALSE(network.PressButton(AdOverlayNames::kCloseButton));  // nothing left to close
    Frames(1);
    EXPECT_EQ(Seen(), (Names{"opened", "impression", "paid", "clicked", "closed"}));
    EXPECT_EQ(events.back().frame, shownAt + 3);
    // 200 frames outlast the 100 of the rewarded countdown, so a reward still pending would show
    // up as a sixth event.
    Frames(200);
    EXPECT_EQ(events.size(), 5u);  // a rewarded ad closed early never grants
}

TEST_P(FullScreenShowTest, AnAdShowsOnlyOnce) {
    auto ad = Loaded(GetParam());
    ASSERT_TRUE(ad);
    Watch(*ad);
    Show(*ad);
    Frames(2);
    network.CloseFullScreenAd();
    Frames(1);
    // Drops the events of the first show, so that the list holds just the answer to the second.
    events.clear();
    Show(*ad);
    EXPECT_FALSE(network.coveringScreen());
    Frames(2);
    EXPECT_EQ(Seen(), Names{"failed: The ad has already been shown."});
}

// The ad loads and CanShowAd is true, so a caller cannot foresee the failure. It comes through the
// failed callback, and the screen is never covered.
TEST_P(FullScreenShowTest, AShowErrorModeFailsTheShow) {
    network.SetMode(AdNetworkMode::All(AdBehaviour::ShowError));
    auto ad = Loaded(GetParam());
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    Watch(*ad);
    Show(*ad);
    EXPECT_FALSE(network.coveringScreen());
    Frames(2);
    EXPECT_EQ(Seen(), Names{"failed: The test ad could not be shown."});
}

TEST_P(FullScreenShowTest, AnExpiredAdCannotBeShown) {
    // A 2 s expiry is 40 frames. Loaded returns right after the frame that delivered the ad, so
    // the ad is still good after 39 more frames and expired after the 40th.
    network.SetTimings({.fullScreenExpiry = 2.0, .appOpenExpiry = 2.0});
    auto ad = Loaded(GetParam());
    ASSERT_TRUE(ad);
    Frames(39);
    EXPECT_TRUE(ad->CanShowAd());
    Frames(1);
    EXPECT_FALSE(ad->CanShowAd());
    Watch(*ad);
    Show(*ad);
    Frames(2);
    EXPECT_EQ(Seen(), Names{"failed: The ad has expired."});
}

TEST_P(FullScreenShowTest, ADestroyedAdLeavesTheScreenAndFallsSilent) {
    auto ad = Loaded(GetParam());
    ASSERT_TRUE(ad);
    Watch(*ad);
    Show(*ad);
    // Destroy comes before the two-frame show latency has passed, so the opening events are still
    // pending. They must be dropped, and the screen must be free without waiting for a frame.
    ad->Destroy();
    EXPECT_FALSE(network.coveringScreen());
    EXPECT_FALSE(network.Screen().fullScreen);
    Frames(200);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->CanShowAd());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FullScreenShowTest,
                         ::testing::Values(AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen),
                         [](const ::testing::TestParamInfo<AdKind>& info) {
                             // The dash in "app-open" is not allowed in a GoogleTest name, so this
                             // kind is spelled out by hand.
                             return info.param == AdKind::AppOpen ? std::string("AppOpen")
                                                                  : std::string(ToString(info.param));
                         });

TEST_F(AdNetworkTest, OneFullScreenAdAtATime) {
    auto first = Loaded(AdKind::Interstitial);
    auto second = Loaded(AdKind::AppOpen);
    ASSERT_TRUE(first && second);
    // Only the second ad is watched, so the events of the first do not mix into the list checked
    // below.
    Watch(*second);
    Show(*first);
    Show(*second);
    Frames(2);
    EXPECT_EQ(Seen(), Names{"failed: Another ad is already showing."});
    EXPECT_EQ(network.Screen().kind, AdKind::Interstitial);
    EXPECT_TRUE(second->CanShowAd());  // it can still be shown later
}

// ---- The screen and its overlay ----

struct RecordingOverlay : AdOverlay {
    // Keeps a copy of each picture, so the test can go through the whole sequence after the ad has
    // closed.
    std::vector<AdScreen> screens;
    void OnAdScreenChanged(const AdScreen& screen) override { screens.push_back(screen); }
};

TEST_F(AdNetworkTest, TheOverlayHearsOfEveryChangeOfThePicture) {
    RecordingOverlay overlay;
    network.SetOverlay(&overlay);
    // A new overlay is told the current picture at once, before any change. That picture is entry
    // 0 of the list.
    ASSERT_EQ(overlay.screens.size(), 1u);
    EXPECT_FALSE(overlay.screens[0].fullScreen);

    auto ad = Loaded(AdKind::Rewarded, "rewarded-unit");
    ASSERT_TRUE(ad);
    Show(*ad);
    Frames(100);  // the whole countdown
    network.PressButton(AdOverlayNames::kCloseButton);
    Frames(1);
    // The overlay is a local that is destroyed before the fixture's network, so it is detached
    // first.
    network.SetOverlay(nullptr);

    std::vector<int> countdown;
    // Expects eight pictures: the empty one, five for the seconds 5 to 1, the granted one and the
    // empty one after closing. The loop leaves out the first and the last two; writing i + 2 <
    // size avoids an unsigned wrap if the list is too short.
    for (std::size_t i = 1; i + 2 < overlay.screens.size(); ++i) {
        EXPECT_TRUE(overlay.screens[i].fullScreen);
        EXPECT_TRUE(overlay.screens[i].rewarded);
        EXPECT_EQ(overlay.screens[i].adUnitId, "rewarded-unit");
        countdown.push_back(overlay.screens[i].secondsLeft);
    }
    EXPECT_EQ(countdown, (std::vector<int>{5, 4, 3, 2, 1}));
    ASSERT_GE(overlay.screens.size(), 3u);
    // The second to last picture is the granted one, still on screen with 0 seconds left.
    const AdScreen& granted = overlay.screens[overlay.screens.size() - 2];
    EXPECT_TRUE(granted.fullScreen);
    EXPECT_TRUE(granted.rewardGranted);
    EXPECT_EQ(granted.secondsLeft, 0);
    EXPECT_FALSE(overlay.screens.back().fullScreen);
}

TEST_F(AdNetworkTest, UnknownButtonsAndAnEmptyScreenTakeNoPress) {
    EXPECT_FALSE(network.PressButton("Play"));
    EXPECT_FALSE(network.PressButton(AdOverlayNames::kCloseButton));
    EXPECT_FALSE(network.PressButton(AdOverlayNames::kAdButton));
    EXPECT_FALSE(network.PressButton(AdOverlayNames::kBanner));
}

// ---- Lifetime ----

TEST_F(AdNetworkTest, NothingIsAnsweredWithoutANetwork) {
    // The loads below go to the current world and not to the fixture's, whose network would have
    // answered them.
    World bare;  // the current world now, and it has no network
    bare.SetFixedFrameTime(kAdDt);
    LogCapture log;
    int answers = 0;
    InterstitialAd::Load("i", {}, [&](auto, auto) { ++answers; });
    auto banner = BannerView::Create("b", AdSize::Banner(), AdPosition::Bottom);
    banner->onBannerAdLoaded = [&] { ++answers; };
    banner->LoadAd({});
    for (int i = 0; i < 50; ++i) bare.Tick(kAdDt);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(AdNetwork::IsAdCoveringScreen());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "AdNetwork: no ad network is running; the interstitial load for \"i\" gets no answer"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AdNetwork: no ad network is running; the banner for \"b\" stays empty"));
}

// The inner block ends the world while two callbacks are pending: the opened event of the shown ad
// and the load of "j". kept and answers are declared outside it because the callbacks refer to
// them and the checks after the block read them.
TEST(AdNetworkLifetimeTest, AnswersStillToComeDieWithTheWorld) {
    Log::SetEchoToStderr(false);
    std::shared_ptr<InterstitialAd> kept;
    int answers = 0;
    {
        World world;
        AdNetwork::Install(world);
        InterstitialAd::Load("i", {}, [&](std::shared_ptr<InterstitialAd> ad, auto) {
            ++answers;
            kept = ad;
        });
        // Ten frames of 0.05 s are the 0.5 s load latency, so the ad has just arrived.
        for (int i = 0; i < 10; ++i) world.Tick(0.05f);
        ASSERT_TRUE(kept);
        kept->onAdFullScreenContentOpened = [&] { ++answers; };
        kept->Show();
        InterstitialAd::Load("j", {}, [&](auto, auto) { ++answers; });
    }
    // The single answer is the first load. Had either pending callback run while the world was
    // being destroyed, the count would be higher.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(kept->CanShowAd());
    LogCapture log;
    kept->Show();  // its network is gone: a warning, no crash
    EXPECT_EQ(log.Lines().size(), 1u);
    Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace tb
