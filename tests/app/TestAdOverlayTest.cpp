/*
 * Plays a test interstitial ad over a game button and checks that the ad keeps taps from the game
 * until it is closed. The fixture sets up the engine anew for every test, and its helpers inject
 * input and then tick the world, so each step gets frames to take effect before its result is
 * read.
 */
#include "app/TestAdOverlay.h"

#include <gtest/gtest.h>

#include "app/EngineSetup.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

class TestAdOverlayTest : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it: the folder object outlives the world
    // that was given its path.
    testing::TempFolder data;
    World world;
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1080, 1920);
        world.SetFixedFrameTime(1.f / 60.f);
        EngineSetup engine;
        engine.dataFolder = DataFolder(data.Path());
        SetUpEngine(world, std::move(engine));
    }
    void TearDown() override { Input::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    // Press and release both go in before the first tick, so one frame receives the whole tap. A
    // failed ASSERT here leaves only this helper, and the calling test runs on.
    void Tap(const char* name) {
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        auto p = EventSystem::ScreenCenterOf(*o);
        ASSERT_TRUE(p) << name;
        Input::Inject(0, PointerAction::Down, *p);
        Input::Inject(0, PointerAction::Up, *p);
        Frames(2);
    }
};

TEST_F(TestAdOverlayTest, ShownAdCoversTheGameUntilItsCloseButtonIsTapped) {
    int gamePresses = 0;
    GameObject& canvas = SceneKit::MakeCanvas(world, "Game");
    SceneKit::MakeButton(world, canvas, "Play", "Play", SceneKit::Palette::kGrape, {0.5f, 0.5f}, {0, 40}, {900, 1200})
        .onClick.AddListener([&] { ++gamePresses; });

    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load("test-interstitial", AdRequest{}, [&](auto loaded, auto) { ad = loaded; });
    Frames(60);
    ASSERT_TRUE(ad);
    ad->Show();
    Frames(30);
    ASSERT_NE(GameObject::Find("TestAd"), nullptr);
    EXPECT_TRUE(AdNetwork::IsAdCoveringScreen());

    Tap("TestAdClick");  // lies over the game's button: the game must not see it
    EXPECT_EQ(gamePresses, 0);
    Tap("TestAdClose");
    Frames(30);
    EXPECT_FALSE(AdNetwork::IsAdCoveringScreen());
    EXPECT_EQ(GameObject::Find("TestAd"), nullptr);
    // The same tap now counts, which shows that the earlier zero came from the ad and not from a
    // dead button.
    Tap("Play");
    EXPECT_EQ(gamePresses, 1);
}

}  // namespace
}  // namespace tb
